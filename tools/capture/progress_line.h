// "frame N of LAST" on a terminal's stderr while a long render runs, with the speed once frames
// of the range are written, redrawn in place; once the run is complete, one line that sums it
// up. Nothing is shown when stderr is a file or a pipe.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "tools/capture/frame_range.h"

class OutputFile;

class ProgressLine {
public:
    explicit ProgressLine(FrameRange frames);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(std::uint32_t frame);
    // Wipes the line so that a message after it starts on a clean line.
    void Clear();
    // "vornix-capture: 1400 frames, 2 files, 14.2 MB, 3.1 s" for the files put in place.
    void Summarise(std::span<OutputFile* const> files);

private:
    FrameRange frames;
    bool enabled;
    bool shown = false;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point nextUpdate;
    std::chrono::steady_clock::time_point rangeStart;
};
