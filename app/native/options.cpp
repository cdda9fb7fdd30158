#include "app/native/options.h"

#include <cstring>

#include "app/version.h"

const char* const optionsHelp =
    "Usage: vornix [OPTION]...\n"
    "Shows the demo full screen with its music; Escape ends it, Alt+Enter switches between\n"
    "full screen and a window.\n"
    "\n"
    "  --renderer auto|gpu|cpu  how the picture reaches the screen: gpu through SDL's\n"
    "                           renderer, cpu scaled by the processor into the window;\n"
    "                           auto (the default) takes cpu where the renderer is a\n"
    "                           software one (llvmpipe, softpipe, swrast)\n"
    "  --verbose                say on stderr which renderer was taken, and why\n"
    "  --help                   show this text and end\n"
    "  --version                show the version and licence and end\n";

const char* const versionText =
    "vornix " VORNIX_VERSION "\n"
    "Copyright 2026 The Vornix developers.\n"
    "Free software under the MIT licence (the file LICENSE); the libraries it uses are under\n"
    "their own licences, listed in its notices.\n";

namespace {

bool ReadRenderer(const char* value, RendererChoice& choice) {
    const struct {
        const char* name;
        RendererChoice choice;
    } names[] = {{"auto", RendererChoice::automatic},
                 {"gpu", RendererChoice::gpu},
                 {"cpu", RendererChoice::cpu}};
    for (const auto& name : names) {
        if (std::strcmp(value, name.name) == 0) {
            choice = name.choice;
            return true;
        }
    }
    return false;
}

} // namespace

std::variant<NativeOptions, std::string> ParseOptions(int argc, const char* const* argv) {
    NativeOptions options;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--verbose") {
            options.display.verbose = true;
        } else if (argument == "--renderer" || argument.rfind("--renderer=", 0) == 0) {
            std::string value;
            if (argument != "--renderer") {
                value = argument.substr(std::strlen("--renderer="));
            } else if (index + 1 < argc) {
                value = argv[++index];
            } else {
                return "option --renderer needs a value: auto, gpu or cpu";
            }
            if (!ReadRenderer(value.c_str(), options.display.renderer)) {
                return "unknown renderer '" + value + "' (auto, gpu or cpu)";
            }
        } else {
            return "unknown option '" + argument + "'";
        }
    }
    return options;
}
