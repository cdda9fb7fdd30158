// The call log written by the recording player: where it goes and what it holds so far.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Points the recording player at a new, empty log file.
inline void StartCallLog(const std::string& path) {
    std::remove(path.c_str());
#if defined(_WIN32)
    _putenv_s("VORNIX_PLAYER_LOG", path.c_str());
#else
    setenv("VORNIX_PLAYER_LOG", path.c_str(), 1);
#endif
}

inline std::vector<std::string> ReadCallLog(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream log(path);
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}
