// The native flip: each frame waits for its tick of the 70 Hz clock, and a frame that is already
// late is composed but not presented, so vsync on a slower display never slows the demo down.
#include <thread>

#include "display/injected_fault.h"
#include "display/native/sdl_display.h"
#include "display/native/sdl_state.h"

Status FlipDisplay() {
    SdlDisplayState& state = sdlDisplay;
    if (!CanPresent(state)) {
        return statusFail;
    }
    if (const Status fault = InjectedFault(FaultPoint::flip); fault != statusOk) {
        return fault;
    }
    FollowDesktopChange();
    const FrameClock::Decision decision = state.clock.NextFrame(FrameClock::Clock::now());
    std::this_thread::sleep_until(decision.presentAt);
    if (!decision.present) {
        return statusOk;
    }
    return PresentBackBuffer(state);
}
