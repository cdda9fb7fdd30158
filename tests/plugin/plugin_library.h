// Loads the built npmod32.so by its full path and binds its eight ModPlug_ exports, both the
// way the program's binding does.
#pragma once

#include <string>

#include "music/modplug_exports.h"
#include "music/shared_library.h"

class PluginLibrary : public ModPlugExports {
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // False when the library did not load or lacks one of the exports; Error() says why.
    bool IsBound() const { return bound_; }
    const std::string& Error() const { return error_; }

private:
    SharedLibrary library_ = nullptr;
    bool bound_ = false;
    std::string error_;
};
