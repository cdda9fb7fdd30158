#include "display/frame_clock.h"

FrameClock::Decision FrameClock::NextFrame(TimePoint now) {
    if (!started_ || now - due_ > maxFramesBehind * tick) {
        started_ = true;
        due_ = now;
    }
    const TimePoint due = due_;
    due_ += tick;
    // Within one tick of its time the frame is still worth showing; later than that it would
    // only push the next frames back.
    return {due, now - due <= tick};
}

int FrameClock::FramesDue(TimePoint now) {
    if (!started_ || now - due_ > maxFramesBehind * tick) {
        started_ = true;
        due_ = now;
    }
    int frames = 0;
    while (due_ <= now) {
        ++frames;
        due_ += tick;
    }
    return frames;
}
