// The shared-library seam on POSIX systems with the dynamic loader and /proc.
#include "music/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

std::string lastFailure;

} // namespace

#include "music/platform_files.h"

SharedLibrary LoadSharedLibrary(const char* path) {
    // RTLD_LOCAL keeps the plug-in's symbols out of the program's global namespace; a path with a
    // slash in it makes dlopen use that file alone.
    SharedLibrary library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror's text lasts only until the next dl call.
        const char* reason = dlerror();
        lastFailure = reason != nullptr ? reason : std::string(path) + ": cannot be loaded";
    }
    return library;
}

std::string LoadFailureReason() {
    return lastFailure;
}

SymbolAddress FindSymbol(SharedLibrary library, const char* name) {
    return reinterpret_cast<SymbolAddress>(dlsym(library, name));
}

void FreeSharedLibrary(SharedLibrary library) {
    dlclose(library);
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) {
        return {};
    }
    std::string folder(path, static_cast<size_t>(length));
    const size_t slash = folder.rfind(pathSeparator);
    if (slash == std::string::npos) {
        return {};
    }
    folder.resize(slash == 0 ? 1 : slash);
    return folder;
}
