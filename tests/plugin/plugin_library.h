// Loads the built npmod32.so by its full path with the system loader and binds the eight
// ModPlug_ exports by name, the way the program's binding does.
#pragma once

#include <string>

#include "modplug_api.h"

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // False when the library did not load or lacks one of the exports; Error() says why.
    bool IsBound() const { return bound_; }
    const std::string& Error() const { return error_; }

    ModPlug_CreateExFn CreateEx = nullptr;
    ModPlug_DestroyFn Destroy = nullptr;
    ModPlug_SetWindowFn SetWindow = nullptr;
    ModPlug_LoadFn Load = nullptr;
    ModPlug_GetVUMeterFn GetVUMeter = nullptr;
    ModPlug_PlayFn Play = nullptr;
    ModPlug_StopFn Stop = nullptr;
    ModPlug_SetCurrentPositionFn SetCurrentPosition = nullptr;

private:
    void* library_ = nullptr;
    bool bound_ = false;
    std::string error_;
};
