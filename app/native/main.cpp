// The native program's entry point.
#include <SDL.h>

#include <cstdio>

#include "app/init_app.h"
#include "app/native/options.h"
#include "app/native/shell.h"

namespace {

// What a command-line tool gives for a usage error.
constexpr int exitUsage = 2;

} // namespace

int main(int argc, char** argv) {
    const auto parsed = ParseOptions(argc, argv);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "vornix: %s; see vornix --help\n", problem->c_str());
        return exitUsage;
    }
    const NativeOptions& options = std::get<NativeOptions>(parsed);
    if (options.help) {
        std::fputs(optionsHelp, stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(versionText, stdout);
        return 0;
    }
    NativePlatform platform(options.display);
    const int exitCode = RunProgram(platform);
    SDL_Quit();
    return exitCode;
}
