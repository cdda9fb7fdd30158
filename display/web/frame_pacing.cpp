// The web flip: only the last demo frame of an animation frame reaches the canvas.
#include "display/web/browser_frames.h"

#include "display/native/sdl_display.h"
#include "display/native/sdl_state.h"

namespace {

int framesLeftInBrowserFrame = 0;

} // namespace

int BeginBrowserFrame() {
    framesLeftInBrowserFrame = sdlDisplay.clock.FramesDue(FrameClock::Clock::now());
    return framesLeftInBrowserFrame;
}

Status FlipDisplay() {
    SdlDisplayState& state = sdlDisplay;
    if (!CanPresent(state)) {
        return statusFail;
    }
    // A later demo frame of the same animation frame replaces this one before anyone sees it.
    if (--framesLeftInBrowserFrame > 0) {
        return statusOk;
    }
    return PresentBackBuffer(state);
}
