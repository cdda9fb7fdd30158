// The plug-in's eight ModPlug_ exports, bound by name: the one binding of them, used by the
// program's module player and by the tests that load the plug-in themselves.
#pragma once

#include "music/shared_library.h"
#include "plugin/modplug_api.h"

// One member per export of MODPLUG_EXPORTS: createEx for ModPlug_CreateEx, and so on.
struct ModPlugExports {
#define MODPLUG_MEMBER(Name, member) ModPlug_##Name##Fn member = nullptr;
    MODPLUG_EXPORTS(MODPLUG_MEMBER)
#undef MODPLUG_MEMBER

    // True when the library has all eight.
    bool Complete() const;
};

// Looks every export up in a loaded library; those it lacks stay null.
ModPlugExports BindModPlugExports(SharedLibrary library);
