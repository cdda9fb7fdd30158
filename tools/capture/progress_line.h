// "frame N of LAST" on a terminal's stderr while a long render runs, redrawn in place and wiped
// when done. Nothing is shown when stderr is a file or a pipe.
#pragma once

#include <chrono>
#include <cstdint>

class ProgressLine {
public:
    explicit ProgressLine(std::uint32_t lastFrame);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(std::uint32_t frame);
    // Wipes the line so that a message after it starts on a clean line.
    void Clear();

private:
    std::uint32_t lastFrame;
    bool enabled;
    bool shown = false;
    std::chrono::steady_clock::time_point nextUpdate;
};
