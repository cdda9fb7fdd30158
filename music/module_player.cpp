// The module-player binding: the loaded plug-in, its one player instance and its entry points.
#include "music/module_player.h"

#include "music/modplug_exports.h"
#include "music/platform_files.h"
#include "music/shared_library.h"

#include <string>

namespace {

SharedLibrary playerLibrary = nullptr;
std::string loadFailure;
ModPlugHandle playerHandle = 0;

// Each may be null: the program calls only the exports the library has.
ModPlugExports exports;
MusicStart lastStart = MusicStart::noPlayer;

} // namespace

int LoadPlayer() {
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        loadFailure = "the program's own folder cannot be found";
        return 0;
    }
    return LoadPlayerFrom(folder.c_str());
}

int LoadPlayerFrom(const char* folder) {
    // An empty folder would turn the path into a bare name or a root path; refuse it rather
    // than let a search find some other library.
    if (folder == nullptr || folder[0] == '\0') {
        loadFailure = "no folder to load the plug-in from";
        return 0;
    }
    std::string path = folder;
    if (path.back() != pathSeparator) {
        path += pathSeparator;
    }
    path += playerLibraryFileName;

    playerLibrary = LoadSharedLibrary(path.c_str());
    if (playerLibrary == nullptr) {
        loadFailure = LoadFailureReason();
        return 0;
    }
    loadFailure.clear();
    exports = BindModPlugExports(playerLibrary);
    return 1;
}

int StartMusic(const char* path, void* window) {
    lastStart = MusicStart::noPlayer;
    if (playerHandle != 0) {
        // Without ModPlug_Destroy the old instance is dropped as it is.
        if (exports.destroy != nullptr) {
            exports.destroy(playerHandle);
        }
        playerHandle = 0;
    }
    if (exports.createEx == nullptr) {
        return 0;
    }
    playerHandle = exports.createEx("loop|true");
    if (playerHandle == 0) {
        return 0;
    }
    // A missing module, or a library without some of these exports, leaves the player silent;
    // the demo runs on either way and makes every call regardless. The results only say how far
    // the music got.
    if (exports.setWindow != nullptr) {
        exports.setWindow(playerHandle, window);
    }
    const bool loaded = exports.load != nullptr && exports.load(playerHandle, path) != 0;
    if (exports.setCurrentPosition != nullptr) {
        exports.setCurrentPosition(playerHandle, 1);
    }
    const bool playing = exports.play != nullptr && exports.play(playerHandle) != 0;
    lastStart = !loaded    ? MusicStart::moduleRefused
                : !playing ? MusicStart::noSoundDevice
                           : MusicStart::playing;
    return 1;
}

MusicStart LastMusicStart() {
    return lastStart;
}

void StopMusic() {
    if (playerHandle != 0 && exports.stop != nullptr) {
        exports.stop(playerHandle);
    }
}

void DestroyPlayer() {
    if (playerHandle != 0) {
        if (exports.destroy != nullptr) {
            exports.destroy(playerHandle);
        }
        playerHandle = 0;
    }
}

void UnloadPlayer() {
    if (playerLibrary != nullptr) {
        FreeSharedLibrary(playerLibrary);
        playerLibrary = nullptr;
        // The addresses point into the freed library; forget them so that nothing can call them.
        exports = {};
    }
}

const char* PlayerLoadFailure() {
    return loadFailure.c_str();
}

void ShutdownMusic() {
    StopMusic();
    DestroyPlayer();
    UnloadPlayer();
}
