// vornix-capture: the demo rendered on memory surfaces, with no window, no music and no clock,
// frame after frame, into files. Frame N is what backBuffer holds after the N-th RenderFrame,
// the same 64000 indices the running program shows as its N-th frame.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include <signal.h>

#include "assets/load_assets.h"
#include "assets/palette.h"
#include "capture_error.h"
#include "capture_options.h"
#include "demo/letter_path.h"
#include "demo/render_frame.h"
#include "display/memory/memory_surface.h"
#include "display/surface_set.h"
#include "gif_writer.h"
#include "png_writer.h"
#include "progress_line.h"
#include "raw_writer.h"

namespace {

constexpr int exitStartUpFailed = 1;
constexpr int exitBadRequest = 2;

// Ctrl-C, a closed terminal or a kill stop the render between frames, so that the temporary
// files are removed before the process ends by the same signal.
volatile std::sig_atomic_t interruptSignal = 0;

struct Interrupted {};

void OnInterrupt(int signalNumber) {
    interruptSignal = signalNumber;
}

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a write blocked on a stalled pipe returns instead of waiting on.
    action.sa_flags = 0;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        // A shell starts background jobs with Ctrl-C ignored; they keep it that way.
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (signalNumber == SIGTERM || previous.sa_handler != SIG_IGN) {
            sigaction(signalNumber, &action, nullptr);
        }
    }
}

[[noreturn]] void EndByInterruptSignal() {
    const int signalNumber = interruptSignal;
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    std::_Exit(128 + signalNumber);
}

void Complain(const char* message) {
    std::fprintf(stderr, "vornix-capture: %s\n", message);
}

// The start-up steps of the program that need no display, in its order. False after a message.
bool StartDemo(Palette& palette) {
    BuildPathTables();
    if (Failed(CreateMemorySurface(primary, screenWidth, screenHeight)) ||
        Failed(CreateMemorySurface(backBuffer, screenWidth, screenHeight))) {
        Complain("couldn't create the primary surface");
        return false;
    }
    int failedIndex = 0;
    if (const Status status = CreateOffscreenMemorySurfaces(&failedIndex); Failed(status)) {
        std::fprintf(stderr, "vornix-capture: couldn't create offscreen surface %d (0x%x)\n",
                     failedIndex + 1, static_cast<unsigned>(status));
        return false;
    }
    if (!LoadAssets(nullptr)) {
        std::fprintf(stderr, "vornix-capture: couldn't load %s\n", failedAssetName);
        return false;
    }
    palette = LoadPalette(PaletteSource::FromResource(paletteResource));
    return true;
}

std::vector<std::unique_ptr<FrameWriter>> OpenWriters(const CaptureOptions& options,
                                                      const Palette& palette) {
    std::vector<std::unique_ptr<FrameWriter>> writers;
    const auto first = options.frames.first;
    if (options.palettePath) {
        writers.push_back(std::make_unique<PaletteWriter>(*options.palettePath, palette));
    }
    if (options.gifPath) {
        writers.push_back(std::make_unique<GifWriter>(*options.gifPath, first, palette));
    }
    if (options.pngPattern) {
        writers.push_back(std::make_unique<PngWriter>(*options.pngPattern, first, palette));
    }
    if (options.rawPath) {
        writers.push_back(std::make_unique<RawWriter>(*options.rawPath));
    }
    return writers;
}

int Capture(const CaptureOptions& options) {
    Palette palette;
    if (!StartDemo(palette)) {
        return exitStartUpFailed;
    }
    auto writers = OpenWriters(options, palette);
    std::vector<std::uint8_t> pixels(frameBytes);
    const FramePixels frame(pixels.data(), frameBytes);
    ProgressLine progress(options.frames.last);
    for (std::uint32_t number = 1; number <= options.frames.last; ++number) {
        if (interruptSignal != 0) {
            throw Interrupted{};
        }
        RenderFrame();
        if (number >= options.frames.first) {
            PackFrame(backBuffer, std::span<std::uint8_t, frameBytes>(pixels.data(), frameBytes));
            for (auto& writer : writers) {
                writer->WriteFrame(number, frame);
            }
        }
        progress.Show(number);
    }
    progress.Clear();
    for (auto& writer : writers) {
        writer->Finish();
    }
    if (interruptSignal != 0) {
        throw Interrupted{};
    }
    // From here on the run completes: a signal now would only stop it halfway through putting
    // the files in place.
    std::vector<OutputFile*> files;
    for (auto& writer : writers) {
        writer->ListFiles(files);
    }
    OutputFile::PutInPlace(files);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A reader that closes the pipe early is reported as a write error, so that the other
    // outputs' temporary files are still removed.
    std::signal(SIGPIPE, SIG_IGN);
    CatchInterrupts();
    try {
        const auto options = ParseCaptureOptions(
            std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
        if (options.help) {
            std::fputs(CaptureUsage(), stdout);
            return 0;
        }
        return Capture(options);
    } catch (const Interrupted&) {
        EndByInterruptSignal();
    } catch (const CaptureError& error) {
        // A write cut short by the signal reports the signal, not the write.
        if (interruptSignal != 0) {
            EndByInterruptSignal();
        }
        Complain(error.what());
        return exitBadRequest;
    } catch (const std::bad_alloc&) {
        Complain("out of memory");
        return exitBadRequest;
    } catch (const std::exception& error) {
        // Whatever a library throws ends the run the same way: one line, and the temporary
        // files removed as the stack unwinds.
        if (interruptSignal != 0) {
            EndByInterruptSignal();
        }
        Complain(error.what());
        return exitBadRequest;
    } catch (...) {
        Complain("unexpected failure");
        return exitBadRequest;
    }
}
