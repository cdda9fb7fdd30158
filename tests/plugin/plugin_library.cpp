/*
 * Opens the library and copies the bound function pointers into its own base class. They are valid
 * only while this object lives, since the destructor closes the library.
 */
#include "plugin_library.h"

#include <dlfcn.h>

PluginLibrary::PluginLibrary(const std::string& path) {
    library_ = LoadSharedLibrary(path.c_str());
    if (library_ == nullptr) {
        const char* message = dlerror();
        error_ = message != nullptr ? message : "the library did not load";
        return;
    }
    static_cast<ModPlugExports&>(*this) = BindModPlugExports(library_);
    bound_ = Complete();
    if (!bound_) {
        error_ = "an export is missing";
    }
}

PluginLibrary::~PluginLibrary() {
    if (library_ != nullptr) {
        FreeSharedLibrary(library_);
    }
}
