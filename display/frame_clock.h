// The 70 Hz clock that paces the demo. The demo advances one frame per flip, and it was made for
// the 70 Hz refresh of the 320x200 mode; displays today run at 60, 120 or 144 Hz, and some flips
// do not wait for a refresh at all. So frames are due on this clock, and each platform holds its
// frames to it:
// - native: vsync only decides when a present reaches the screen, and a frame that is already
//   more than a tick late is not presented at all, which lets a 60 Hz display keep up with 70
//   frames a second;
// - win32: every frame is flipped, and a flip that comes back before the next frame is due
//   (Wine, a driver without a waiting flip) is followed by a wait until then. A flip that waits
//   for a 60 Hz refresh is always late and never held back; at 70 Hz the wait is only the phase
//   between this clock and the refresh, so every refresh still gets its frame.
#pragma once

#include <chrono>

#include "demo/demo_facts.h"

class FrameClock {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = Clock::duration;
    using TimePoint = Clock::time_point;

    static constexpr Duration tick = std::chrono::duration_cast<Duration>(
        std::chrono::duration<double>(1.0 / demoFramesPerSecond));
    // Further behind than this (the window was dragged, the machine was suspended) the clock
    // starts again from now instead of racing through the missed frames.
    static constexpr int maxFramesBehind = 8;

    struct Decision {
        // The frame is due then: wait until this time before presenting (native) or after the
        // flip before the next frame (win32). In the past when the frame is late.
        TimePoint presentAt;
        bool present;
    };

    // Called once per frame with the current time; schedules the frame and moves on by a tick.
    Decision NextFrame(TimePoint now);

    // For a caller that is woken by someone else's clock (a browser's animation frames) instead
    // of sleeping: how many frames have fallen due by now, each counted once. 0 when the next
    // frame is not due yet; after a stall the clock starts again from now, as NextFrame does.
    int FramesDue(TimePoint now);

private:
    bool started_ = false;
    TimePoint due_{};
};
