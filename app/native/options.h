// The native program's command line, read in one place. No option changes what the demo shows:
// they choose how the picture reaches the screen and what is said about it.
#pragma once

#include <string>
#include <variant>

#include "display/native/sdl_display.h"

struct NativeOptions {
    DisplayOptions display;
    bool help = false;
    bool version = false;
};

// The options, or the one-line reason they cannot be used.
std::variant<NativeOptions, std::string> ParseOptions(int argc, const char* const* argv);

// What --help prints.
extern const char* const optionsHelp;

// What --version prints: the version and the licence.
extern const char* const versionText;
