// The shared-library seam in a web page, which has no dynamic loader: the npmod32 plug-in is
// linked into the program and stands at its usual place, beside the program in the root of the
// page's virtual file system. Loading it by that path gives its table of exports, which are
// found by name as the loader would find them; any other path loads nothing, as a missing file
// would. So the binding's rules (order of calls, failures, replacement) are the same code here.
#include "music/shared_library.h"

#include <cstring>
#include <string>

#include "music/platform_files.h"
#include "plugin/modplug_api.h"

namespace {

struct Export {
    const char* name;
    SymbolAddress address;
};

template <typename Function> SymbolAddress AddressOf(Function function) {
    return reinterpret_cast<SymbolAddress>(function);
}

#define MODPLUG_ENTRY(Name, member) {"ModPlug_" #Name, AddressOf(&ModPlug_##Name)},
const Export pluginExports[] = {MODPLUG_EXPORTS(MODPLUG_ENTRY)};
#undef MODPLUG_ENTRY

// What a handle of the linked plug-in points at.
struct LinkedLibrary {
    const Export* exports;
    std::size_t count;
};

const LinkedLibrary linkedPlugin{pluginExports, std::size(pluginExports)};

std::string lastFailure;

} // namespace

SharedLibrary LoadSharedLibrary(const char* path) {
    lastFailure.clear();
    std::string pluginPath = ProgramFolder();
    if (pluginPath.back() != pathSeparator) {
        pluginPath += pathSeparator;
    }
    pluginPath += playerLibraryFileName;
    if (path == nullptr || pluginPath != path) {
        // As the loader words a missing file.
        lastFailure = std::string(path != nullptr ? path : "(null)") +
                      ": cannot open shared object file: No such file or directory";
        return nullptr;
    }
    return const_cast<LinkedLibrary*>(&linkedPlugin);
}

std::string LoadFailureReason() {
    return lastFailure;
}

SymbolAddress FindSymbol(SharedLibrary library, const char* name) {
    if (library == nullptr || name == nullptr) {
        return nullptr;
    }
    const auto* linked = static_cast<const LinkedLibrary*>(library);
    for (std::size_t index = 0; index < linked->count; ++index) {
        if (std::strcmp(linked->exports[index].name, name) == 0) {
            return linked->exports[index].address;
        }
    }
    return nullptr;
}

void FreeSharedLibrary(SharedLibrary) {
    // Linked in: nothing to unload.
}

std::string ProgramFolder() {
    // The page's files (the program, and the module beside it) are in the root of its file
    // system, which is also the program's working directory.
    return "/";
}
