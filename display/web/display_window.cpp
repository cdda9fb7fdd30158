// The web display's window: the page's canvas, at whatever size the page lays it out, and the
// browser's full screen.
#include <emscripten.h>

#include <optional>

#include "display/native/sdl_display.h"
#include "display/native/sdl_state.h"
#include "display/surface_set.h"

namespace {

// What the shell asked for last; nothing before its first flip.
std::optional<bool> fullScreenAsked;

} // namespace

SDL_Window* CreateDisplayWindow(const char* title, const SDL_DisplayMode&) {
    // A resizable window is how SDL's emscripten driver follows a canvas sized by the page's CSS:
    // the canvas then takes its laid-out size (times the device's pixel ratio, for sharp pixels
    // on high-density screens), and again whenever the page is resized or goes full screen. The
    // size given here only counts for a page that does not size its canvas.
    return SDL_CreateWindow(title, 0, 0, static_cast<int>(screenWidth) * 2,
                            static_cast<int>(screenHeight) * 12 / 5,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

bool IsFullScreen() {
    return EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0;
}

void SetFullScreen(bool fullScreen) {
    // The demo starts inside its page, not over the whole screen, and the page's button and the
    // browser's own Escape switch full screen too. So each change of what the shell asks for is
    // one Alt+Enter: it switches between the page and full screen from whichever it is in.
    // Browsers grant full screen only shortly after a key press or click, which is when Alt+Enter
    // arrives here; the canvas's parent goes full screen, so the page's black surroundings
    // become the bars around the 4:3 picture. A refusal is no error.
    const bool switchWanted = fullScreenAsked.has_value() && *fullScreenAsked != fullScreen;
    fullScreenAsked = fullScreen;
    if (!switchWanted) {
        return;
    }
    EM_ASM({
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(function(){});
        } else if (Module.canvas && Module.canvas.parentElement) {
            Module.canvas.parentElement.requestFullscreen().catch(function(){});
        }
    });
}
