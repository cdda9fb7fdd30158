// What libxmp itself reports about a module file, to check the player and the module against.
#pragma once

#include <string>

struct ModuleFacts {
    bool loaded = false;
    std::string type; // libxmp's format name
    int channels = 0;
    int length = 0;  // orders in the song
    int restart = 0; // order the song loops back to
    int totalTimeMs = 0;
};

ModuleFacts ReadModuleFacts(const std::string& path);
