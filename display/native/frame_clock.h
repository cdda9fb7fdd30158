// The 70 Hz clock that paces the demo. The demo advances one frame per flip, and it was made for
// the 70 Hz refresh of the 320x200 mode; displays today run at 60, 120 or 144 Hz. So frames are
// due on this clock, not on the display's: vsync only decides when a present reaches the screen,
// and a frame that is already more than a tick late is not presented at all, which lets a 60 Hz
// display keep up with 70 frames a second.
#pragma once

#include <chrono>

class FrameClock {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = Clock::duration;
    using TimePoint = Clock::time_point;

    static constexpr Duration tick =
        std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / 70.0));
    // Further behind than this (the window was dragged, the machine was suspended) the clock
    // starts again from now instead of racing through the missed frames.
    static constexpr int maxFramesBehind = 8;

    struct Decision {
        // Sleep until this time before presenting; in the past when the frame is late.
        TimePoint presentAt;
        bool present;
    };

    // Called once per frame with the current time; schedules the frame and moves on by a tick.
    Decision NextFrame(TimePoint now);

private:
    bool started_ = false;
    TimePoint due_{};
};
