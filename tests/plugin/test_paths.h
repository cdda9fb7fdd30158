// Files the plug-in tests work with; the build passes the locations in.
#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

inline std::string PluginLibraryPath() {
    return NPMOD32_LIBRARY;
}
// The demo's own module, as committed.
inline std::string VobbelModulePath() {
    return VOBBEL_MODULE;
}
// Debian's tecnoballz-data: modules written by others, never copied into the repository.
inline std::filesystem::path TecnoballzMusicDir() {
    return "/usr/share/games/tecnoballz/musics";
}

// A fresh empty folder for one test's files (the process id keeps parallel runs apart).
inline std::filesystem::path ScratchDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("vornix-plugin-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
