// "frame N of LAST" on a terminal's stderr while a long render runs, with the speed once frames
// of the range are written, redrawn in place and wiped when done. Nothing is shown when stderr
// is a file or a pipe.
#pragma once

#include <chrono>
#include <cstdint>

#include "tools/capture/capture_options.h"

class ProgressLine {
public:
    explicit ProgressLine(FrameRange frames);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(std::uint32_t frame);
    // Wipes the line so that a message after it starts on a clean line.
    void Clear();

private:
    FrameRange frames;
    bool enabled;
    bool shown = false;
    std::chrono::steady_clock::time_point nextUpdate;
    std::chrono::steady_clock::time_point rangeStart;
};
