// The native program's entry point.
#include <SDL.h>

#include <cstdio>

#include "app/init_app.h"
#include "app/native/alsa_messages.h"
#include "app/native/options.h"
#include "app/native/screenshot.h"
#include "app/native/shell.h"

namespace {

// What a command-line tool gives for a usage error.
constexpr int exitUsage = 2;

// F12: the frame goes into the working folder, the one the demo reads its music from.
void SaveFrame(const IndexedSurface& frame, const Palette& palette, std::uint32_t frameNumber) {
    const ScreenshotResult result = SaveScreenshot(baseDir, frame, palette);
    if (result.problem.empty()) {
        std::fprintf(stderr, "vornix: frame %u saved as %s\n", frameNumber, result.path.c_str());
    } else {
        std::fprintf(stderr, "vornix: frame %u not saved: %s\n", frameNumber,
                     result.problem.c_str());
    }
}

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
    QuietAlsaMessages(options.display.verbose);
    NativePlatform platform(options.display, SaveFrame);
    const int exitCode = RunProgram(platform);
    SDL_Quit();
    return exitCode;
}
