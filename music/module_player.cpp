// The module-player binding: the loaded plug-in, its one player instance and its entry points.
#include "music/module_player.h"

#include "music/platform_files.h"
#include "music/shared_library.h"
#include "plugin/modplug_api.h"

#include <string>

namespace {

SharedLibrary playerLibrary = nullptr;
ModPlugHandle playerHandle = 0;

ModPlug_CreateExFn createEx = nullptr;
ModPlug_DestroyFn destroy = nullptr;
ModPlug_SetWindowFn setWindow = nullptr;
ModPlug_LoadFn load = nullptr;
ModPlug_GetVUMeterFn getVUMeter = nullptr;
ModPlug_PlayFn play = nullptr;
ModPlug_StopFn stop = nullptr;
ModPlug_SetCurrentPositionFn setCurrentPosition = nullptr;

template <typename Function> void Bind(Function& entry, const char* name) {
    entry = reinterpret_cast<Function>(FindSymbol(playerLibrary, name));
}

} // namespace

int LoadPlayer() {
    return LoadPlayerFrom(ProgramFolder().c_str());
}

int LoadPlayerFrom(const char* folder) {
    // An empty folder would turn the path into a bare name or a root path; refuse it rather
    // than let a search find some other library.
    if (folder == nullptr || folder[0] == '\0') {
        return 0;
    }
    std::string path = folder;
    if (path.back() != pathSeparator) {
        path += pathSeparator;
    }
    path += playerLibraryFileName;

    playerLibrary = LoadSharedLibrary(path.c_str());
    if (playerLibrary == nullptr) {
        return 0;
    }
    Bind(createEx, "ModPlug_CreateEx");
    Bind(destroy, "ModPlug_Destroy");
    Bind(setWindow, "ModPlug_SetWindow");
    Bind(load, "ModPlug_Load");
    Bind(getVUMeter, "ModPlug_GetVUMeter");
    Bind(play, "ModPlug_Play");
    Bind(stop, "ModPlug_Stop");
    Bind(setCurrentPosition, "ModPlug_SetCurrentPosition");
    return 1;
}

int StartMusic(const char* path, void* window) {
    if (playerHandle != 0) {
        // Without ModPlug_Destroy the old instance is dropped as it is.
        if (destroy != nullptr) {
            destroy(playerHandle);
        }
        playerHandle = 0;
    }
    if (createEx == nullptr) {
        return 0;
    }
    playerHandle = createEx("loop|true");
    if (playerHandle == 0) {
        return 0;
    }
    // A missing module, or a library without some of these exports, leaves the player silent;
    // the demo runs on either way, so no result is examined.
    if (setWindow != nullptr) {
        setWindow(playerHandle, window);
    }
    if (load != nullptr) {
        load(playerHandle, path);
    }
    if (setCurrentPosition != nullptr) {
        setCurrentPosition(playerHandle, 1);
    }
    if (play != nullptr) {
        play(playerHandle);
    }
    return 1;
}

void StopMusic() {
    if (playerHandle != 0 && stop != nullptr) {
        stop(playerHandle);
    }
}

void DestroyPlayer() {
    if (playerHandle != 0) {
        if (destroy != nullptr) {
            destroy(playerHandle);
        }
        playerHandle = 0;
    }
}

void UnloadPlayer() {
    if (playerLibrary != nullptr) {
        FreeSharedLibrary(playerLibrary);
        playerLibrary = nullptr;
        // The addresses point into the freed library; forget them so that nothing can call them.
        createEx = nullptr;
        destroy = nullptr;
        setWindow = nullptr;
        load = nullptr;
        getVUMeter = nullptr;
        play = nullptr;
        stop = nullptr;
        setCurrentPosition = nullptr;
    }
}

void ShutdownMusic() {
    StopMusic();
    DestroyPlayer();
    UnloadPlayer();
}
