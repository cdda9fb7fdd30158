// vornix-capture: the demo started by the program's own rules on the headless platform (memory
// surfaces, no window, no music, no clock) and rendered frame after frame into files. Frame N
// is the N-th frame of the headless frame source, the same 64000 indices the running program
// shows as its N-th frame.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

#include "app/headless/shell.h"
#include "app/init_app.h"
#include "app/version.h"
#include "assets/palette.h"
#include "tools/capture/capture_error.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_outputs.h"
#include "tools/capture/progress_line.h"

namespace {

constexpr int exitStartUpFailed = 1;
constexpr int exitBadRequest = 2;

// Ctrl-C, a closed terminal, a kill or a timer stop the render between frames, so that the
// unfinished files are gone before the process ends by the same signal.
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
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM}) {
        // A shell starts background jobs with Ctrl-C ignored, nohup ignores SIGHUP; they keep
        // it that way.
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (signalNumber == SIGTERM || previous.sa_handler != SIG_IGN) {
            sigaction(signalNumber, &action, nullptr);
        }
    }
    // A reader that closes the pipe early and a file size limit come back as write errors, so
    // that the other outputs' files are still removed: the first ends the run quietly, the
    // second as a full disk does.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

[[noreturn]] void EndBySignal(int signalNumber) {
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    std::_Exit(128 + signalNumber);
}

[[noreturn]] void EndByInterruptSignal() {
    EndBySignal(interruptSignal);
}

// Each PNG file waits unnamed, held by a descriptor, until the run is complete.
void AllowEveryDescriptor() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The licence of this program as built: Debian's FFmpeg is built with GPL parts (libx264).
const char* const versionText =
    "vornix-capture " VORNIX_VERSION "\n"
    "Copyright 2026 The Vornix developers.\n"
    "Its own code is free software under the MIT licence (the file LICENSE). It links\n"
    "FFmpeg's libraries built with GPL parts (libx264), so this program as a whole is\n"
    "under the GNU General Public License, version 2 or later.\n";

void Complain(const char* message) {
    std::fprintf(stderr, "vornix-capture: %s\n", message);
}

std::vector<std::unique_ptr<FrameWriter>> OpenWriters(const CaptureOptions& options,
                                                      const Palette& palette) {
    std::vector<std::unique_ptr<FrameWriter>> writers;
    for (const auto& chosen : options.outputs) {
        writers.push_back(chosen.output->open({chosen.path, options, palette}));
    }
    return writers;
}

std::vector<OutputFile*> FilesOf(const std::vector<std::unique_ptr<FrameWriter>>& writers) {
    std::vector<OutputFile*> files;
    for (const auto& writer : writers) {
        writer->ListFiles(files);
    }
    return files;
}

int Capture(const CaptureOptions& options) {
    // A failed start-up has said why on stderr, as "vornix-capture: " and the program's report.
    HeadlessPlatform platform("vornix-capture");
    if (!StartApp(platform)) {
        return exitStartUpFailed;
    }
    auto writers = OpenWriters(options, platform.AttachedPalette());
    OutputFile::CheckApart(FilesOf(writers));
    std::vector<std::uint8_t> pixels(frameBytes);
    const FramePixels frame(pixels.data(), frameBytes);
    ProgressLine progress(options.frames);
    for (std::uint32_t number = 1; number <= options.frames.last; ++number) {
        if (interruptSignal != 0) {
            throw Interrupted{};
        }
        const IndexedSurface& shown = platform.NextFrame();
        if (number >= options.frames.first) {
            PackFrame(shown, std::span<std::uint8_t, frameBytes>(pixels.data(), frameBytes));
            for (auto& writer : writers) {
                writer->WriteFrame(number, frame);
            }
        } else {
            for (auto& writer : writers) {
                writer->PassFrame(number);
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
    const auto files = FilesOf(writers);
    OutputFile::PutInPlace(files);
    progress.Summarise(files);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CatchInterrupts();
    AllowEveryDescriptor();
    try {
        const auto options = ParseCaptureOptions(
            std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
        if (options.help) {
            std::fputs(CaptureUsage().c_str(), stdout);
            return 0;
        }
        if (options.version) {
            std::fputs(versionText, stdout);
            return 0;
        }
        return Capture(options);
    } catch (const Interrupted&) {
        EndByInterruptSignal();
    } catch (const ReaderGone&) {
        if (interruptSignal != 0) {
            EndByInterruptSignal();
        }
        EndBySignal(SIGPIPE);
    } catch (const std::bad_alloc&) {
        Complain("out of memory");
        return exitBadRequest;
    } catch (const std::exception& error) {
        // A CaptureError and whatever a library throws end the run the same way: one line, and
        // the unfinished files gone as the stack unwinds. A write cut short by the signal
        // reports the signal, not the write.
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
