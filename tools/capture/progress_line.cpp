/*
 * Keeps one line on the terminal up to date during a render and replaces it with a summary at the
 * end. Show is called with rising frame numbers and redraws at most once per interval; Clear
 * erases what it drew, and both Summarise and the destructor go through it. Everything depends on
 * one terminal check in the constructor.
 */
#include "tools/capture/progress_line.h"

#include <cstdio>
#include <string>

#include <unistd.h>

#include "tools/capture/output_file.h"

namespace {
// Redrawing every frame would cost more than rendering it.
constexpr auto updateInterval = std::chrono::milliseconds(100);

// "812 bytes", "64.0 kB", "1.2 GB": decimal units, as file managers show them.
std::string SizeText(std::uintmax_t bytes) {
    if (bytes < 1000) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    // 14200000 bytes start as 14200 kB; one more division gives 14.2 MB, and the loop stops there.
    // Sizes beyond TB stay in TB.
    double size = static_cast<double>(bytes) / 1000;
    const char* unit = "kB";
    for (const char* larger : {"MB", "GB", "TB"}) {
        if (size < 1000) {
            break;
        }
        size /= 1000;
        unit = larger;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", size, unit);
    return text;
}
} // namespace

// The first update is due one interval after the start, so a run shorter than that draws no line.
// nextUpdate is computed from start, which must stay declared before it.
ProgressLine::ProgressLine(FrameRange range)
    : frames(range), enabled(isatty(STDERR_FILENO) == 1), start(std::chrono::steady_clock::now()),
      nextUpdate(start + updateInterval) {}

ProgressLine::~ProgressLine() {
    Clear();
}

void ProgressLine::Show(std::uint32_t frame) {
    if (!enabled) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Noted before the interval check, which may well skip the drawing of this very frame; the
    // speed would then lack its starting time.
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

void ProgressLine::Summarise(std::span<OutputFile* const> files) {
    if (!enabled) {
        return;
    }
    Clear();
    std::uintmax_t bytes = 0;
    for (const OutputFile* file : files) {
        bytes += file->Size();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "vornix-capture: %u %s, %zu %s, %s, %.1f s\n", frames.Count(),
                 frames.Count() == 1 ? "frame" : "frames", files.size(),
                 files.size() == 1 ? "file" : "files", SizeText(bytes).c_str(), elapsed.count());
}
