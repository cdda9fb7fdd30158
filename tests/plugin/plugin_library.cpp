#include "plugin_library.h"

#include <dlfcn.h>

namespace {

template <typename Function> bool Bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace

PluginLibrary::PluginLibrary(const std::string& path) {
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* message = dlerror();
        error_ = message != nullptr ? message : "dlopen failed";
        return;
    }
    bound_ = Bind(library_, "ModPlug_CreateEx", CreateEx) &&
             Bind(library_, "ModPlug_Destroy", Destroy) &&
             Bind(library_, "ModPlug_SetWindow", SetWindow) &&
             Bind(library_, "ModPlug_Load", Load) &&
             Bind(library_, "ModPlug_GetVUMeter", GetVUMeter) &&
             Bind(library_, "ModPlug_Play", Play) && Bind(library_, "ModPlug_Stop", Stop) &&
             Bind(library_, "ModPlug_SetCurrentPosition", SetCurrentPosition);
    if (!bound_) {
        error_ = "an export is missing";
    }
}

PluginLibrary::~PluginLibrary() {
    if (library_ != nullptr) {
        dlclose(library_);
    }
}
