// The web program's entry point. The browser owns the loop: the page calls main once the user
// has clicked or pressed a key (browsers let a page's sound start only after that), main starts
// the demo and returns, and from then on every animation frame runs as many turns of the shared
// main loop as 70 Hz demo frames have fallen due. The runtime stays alive when the demo ends, so
// nothing tears SDL's page handlers down under it; the page is told instead.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "app/init_app.h"
#include "app/main_loop.h"
#include "app/native/shell.h"
#include "display/palette.h"
#include "display/web/browser_frames.h"

// The page shows that the demo has ended (and how, if not normally).
EM_JS(void, TellPageDemoEnded, (int exitCode), {
    if (Module.onDemoEnded) {
        Module.onDemoEnded(exitCode);
    }
});

// F12: the page copies the frame at once, before the next frame is drawn over it, and then has
// it encoded and downloaded. The frame's rows are pitch bytes apart; colours are red, green, blue
// for each of the 256 entries.
EM_JS(void, HandScreenshotToPage,
      (const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
       const std::uint8_t* colours, std::uint32_t frameNumber),
      {
          if (!Module.onScreenshot) {
              return;
          }
          var indices = new Uint8Array(width * height);
          for (var row = 0; row < height; ++row) {
              indices.set(HEAPU8.subarray(pixels + row * pitch, pixels + row * pitch + width),
                          row * width);
          }
          Module.onScreenshot({
              width : width,
              height : height,
              indices : indices,
              colours : HEAPU8.slice(colours, colours + 768),
              frame : frameNumber
          });
      });

namespace {

void OfferScreenshot(const IndexedSurface& frame, const Palette& palette,
                     std::uint32_t frameNumber) {
    const PaletteBytes colours = BytesOfPalette(palette);
    HandScreenshotToPage(frame.pixels, frame.width, frame.height, frame.pitch, colours.data(),
                         frameNumber);
}

// Outlives main, which returns while the demo runs. The picture goes through the window's
// surface into the canvas's 2D context at the frame's own size, never through WebGL: the browser
// enlarges it (display/web/display_window.cpp), and the page needs no GPU, nor a software one.
NativePlatform platform{DisplayOptions{RendererChoice::cpu, false}, OfferScreenshot};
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
