// The plug-in's eight ModPlug_ exports, bound by name: the one binding of them, used by the
// program's module player and by the tests that load the plug-in themselves.
#pragma once

#include "music/shared_library.h"
#include "plugin/modplug_api.h"

struct ModPlugExports {
    ModPlug_CreateExFn createEx = nullptr;
    ModPlug_DestroyFn destroy = nullptr;
    ModPlug_SetWindowFn setWindow = nullptr;
    ModPlug_LoadFn load = nullptr;
    ModPlug_GetVUMeterFn getVUMeter = nullptr;
    ModPlug_PlayFn play = nullptr;
    ModPlug_StopFn stop = nullptr;
    ModPlug_SetCurrentPositionFn setCurrentPosition = nullptr;

    // True when the library has all eight.
    bool Complete() const;
};

// Looks every export up in a loaded library; those it lacks stay null.
ModPlugExports BindModPlugExports(SharedLibrary library);
