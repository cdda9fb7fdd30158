#include "tools/capture/progress_line.h"

#include <cstdio>

#include <unistd.h>

namespace {
// Redrawing every frame would cost more than rendering it.
constexpr auto updateInterval = std::chrono::milliseconds(100);
} // namespace

ProgressLine::ProgressLine(FrameRange range)
    : frames(range), enabled(isatty(STDERR_FILENO) == 1),
      nextUpdate(std::chrono::steady_clock::now() + updateInterval) {}

ProgressLine::~ProgressLine() {
    Clear();
}

void ProgressLine::Show(std::uint32_t frame) {
    if (!enabled) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (frame == frames.first) {
        rangeStart = now;
    }
    if (now < nextUpdate) {
        return;
    }
    nextUpdate = now + updateInterval;
    std::fprintf(stderr, "\rvornix-capture: frame %u of %u", frame, frames.last);
    const std::chrono::duration<double> elapsed = now - rangeStart;
    if (frame > frames.first && elapsed.count() > 0.5) {
        // Written frames a second, and how that compares with the demo's 70.
        const double speed = (frame - frames.first + 1) / elapsed.count();
        std::fprintf(stderr, ", %.0f frames/s (%.2fx real time)\x1b[K", speed,
                     speed / demoFramesPerSecond);
    }
    std::fflush(stderr);
    shown = true;
}

void ProgressLine::Clear() {
    if (shown) {
        // Carriage return, then erase to the end of the line.
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
        shown = false;
    }
}
