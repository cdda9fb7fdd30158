// The web program's entry point. The browser owns the loop: the page calls main once the user
// has clicked or pressed a key (browsers let a page's sound start only after that), main starts
// the demo and returns, and from then on every animation frame runs as many turns of the shared
// main loop as 70 Hz demo frames have fallen due. The runtime stays alive when the demo ends, so
// nothing tears SDL's page handlers down under it; the page is told instead.
#include <SDL.h>
#include <emscripten.h>

#include "app/init_app.h"
#include "app/main_loop.h"
#include "app/native/shell.h"
#include "display/web/browser_frames.h"

// The page shows that the demo has ended (and how, if not normally).
EM_JS(void, TellPageDemoEnded, (int exitCode), {
    if (Module.onDemoEnded) {
        Module.onDemoEnded(exitCode);
    }
});

namespace {

// Outlives main, which returns while the demo runs. The picture goes through the window's
// surface into the canvas's 2D context at the frame's own size, never through WebGL: the browser
// enlarges it (display/web/display_window.cpp), and the page needs no GPU, nor a software one.
NativePlatform platform{DisplayOptions{RendererChoice::cpu, false}};
unsigned framesRun = 0;

void EndDemo(int exitCode) {
    emscripten_cancel_main_loop();
    SDL_Quit();
    TellPageDemoEnded(exitCode);
}

void RunBrowserFrame() {
    const int due = BeginBrowserFrame();
    for (int frame = 0; frame < due; ++frame) {
        if (const auto exitCode = RunMainLoopStep(platform)) {
            EndDemo(*exitCode);
            return;
        }
        ++framesRun;
    }
}

} // namespace

// How many demo frames have run, for the page and whoever looks at it: the frame on the canvas
// is this frame of the demo.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned VornixFramesRun() {
    return framesRun;
}

int main(int, char**) {
    // The loop exists before the start-up, so SDL's vsync setting finds the loop it times.
    emscripten_set_main_loop(RunBrowserFrame, 0, false);
    if (const auto exitCode = StartProgram(platform)) {
        EndDemo(*exitCode);
        return *exitCode;
    }
    return 0;
}
