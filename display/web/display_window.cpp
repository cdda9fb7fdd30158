// The web display's window: the page's canvas, holding the 320x200 frame that the page lays out at
// 4:3, and the browser's full screen.
#include <emscripten.h>

#include <optional>

#include "display/native/sdl_display.h"
#include "display/native/sdl_state.h"
#include "display/screen_size.h"
#include "display/surface_set.h"

// Puts rows of RGBA pixels in the module's memory into the canvas, as they are. The ImageData is
// a view of that memory, kept while the pixels stay where they are and the memory has not grown
// (which replaces its buffer), so a frame is one putImageData and no copy in JavaScript.
EM_JS(void, PutPixelsOnCanvas, (const void* pixels, int width, int height), {
    var put = Module["vornixPut"];
    if (!put || put.canvas != Module["canvas"] || put.pixels != pixels ||
        put.image.width != width || put.image.height != height ||
        put.image.data.buffer != HEAPU8.buffer) {
        var data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
        put = Module["vornixPut"] = {
            canvas : Module["canvas"],
            context : Module["canvas"].getContext("2d"),
            pixels : pixels,
            image : new ImageData(data, width, height)
        };
    }
    put.context.putImageData(put.image, 0, 0);
});

namespace {

// What the shell asked for last; nothing before its first flip.
std::optional<bool> fullScreenAsked;

} // namespace

// The canvas holds the frame pixel for pixel, and the page lays it out: a 4:3 box in the middle
// of the page (or of the screen, in full screen), which the browser fills with the frame's pixels
// enlarged sharp (image-rendering: pixelated). So each frame is 320x200 pixels handed to the
// canvas's 2D context through SDL's window surface, whatever the page's size or the screen's
// density; enlarging them is the browser's compositor's work, which it does as it shows the page
// anyway. The other ways cost a software WebGL (where the browser has no usable GPU) or a 2D
// canvas at the screen's size several times as much, measured (bench/README.md). Not resizable:
// SDL then leaves the canvas's size alone when the page's layout changes.
SDL_Window* CreateDisplayWindow(const char* title, const SDL_DisplayMode&) {
    return SDL_CreateWindow(title, 0, 0, static_cast<int>(screenWidth),
                            static_cast<int>(screenHeight), 0);
}

// The whole canvas; should SDL ever hand over a surface of another size, the picture fits it at
// 4:3 as in a window.
PictureGeometry WindowSurfacePicture(int width, int height) {
    if (width == static_cast<int>(screenWidth) && height == static_cast<int>(screenHeight)) {
        return PictureGeometry{PictureRect{0, 0, width, height}, 1, 1};
    }
    return FitPicture(width, height, static_cast<int>(screenWidth), static_cast<int>(screenHeight),
                      0);
}

// The surface's pixels go to the canvas straight from the module's memory: SDL's own upload copies
// them into an ImageData and then writes every fourth byte as opaque alpha, which the colours
// carry already (presentation.cpp). Its byte order on the web, R, G, B and the unused byte, is
// the canvas's RGBA; a surface of any other layout goes SDL's way.
bool ShowWindowSurface(SDL_Window* window, SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    const bool canvasLayout =
        (format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888) &&
        surface->pitch == surface->w * 4;
    if (!canvasLayout) {
        return SDL_UpdateWindowSurface(window) == 0;
    }
    PutPixelsOnCanvas(surface->pixels, surface->w, surface->h);
    return true;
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
