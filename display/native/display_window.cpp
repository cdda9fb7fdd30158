// The native display's window: created over the whole desktop, and Alt+Enter between full
// screen and a window.
#include <algorithm>

#include "display/native/sdl_display.h"
#include "display/native/sdl_state.h"
#include "display/screen_size.h"

namespace {

// The window Alt+Enter gives, in the middle of the display: a 4:3 whole multiple of 320x240 (so
// that it starts out sharp) of at most three quarters of the desktop's height. --window=WxH asks
// for another size.
SDL_Rect WindowArea(int displayIndex, const SDL_DisplayMode& desktop) {
    const DisplayOptions& options = sdlDisplay.options;
    int width = options.windowWidth;
    int height = options.windowHeight;
    if (width == 0 || height == 0) {
        constexpr int unitHeight = static_cast<int>(screenWidth) * 3 / 4;
        height = std::max(desktop.h * 3 / 4 / unitHeight, 1) * unitHeight;
        width = height * 4 / 3;
    }
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(displayIndex, &bounds);
    return {bounds.x + (desktop.w - width) / 2, bounds.y + (desktop.h - height) / 2, width, height};
}

} // namespace

// Full screen: created at the desktop's size at the display's corner, as the Windows program
// creates its pop-up from the screen's metrics: without a window manager (a bare X server) the
// full-screen flag alone leaves the window at whatever size it was created with.
SDL_Window* CreateDisplayWindow(const char* title, const SDL_DisplayMode& desktop) {
    const int displayIndex = sdlDisplay.options.displayIndex;
    if (sdlDisplay.options.window) {
        const SDL_Rect area = WindowArea(displayIndex, desktop);
        return SDL_CreateWindow(title, area.x, area.y, area.w, area.h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                                    SDL_WINDOW_ALLOW_HIGHDPI);
    }
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(displayIndex, &bounds);
    return SDL_CreateWindow(title, bounds.x, bounds.y, desktop.w, desktop.h,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                SDL_WINDOW_ALLOW_HIGHDPI);
}

// The 4:3 picture with black bars, at whatever size the window has.
PictureGeometry WindowSurfacePicture(int width, int height) {
    return FitPicture(width, height, static_cast<int>(screenWidth), static_cast<int>(screenHeight),
                      0);
}

bool IsFullScreen() {
    return sdlDisplay.window != nullptr &&
           (SDL_GetWindowFlags(sdlDisplay.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SetFullScreen(bool fullScreen) {
    SDL_Window* window = sdlDisplay.window;
    if (window == nullptr || fullScreen == IsFullScreen()) {
        return;
    }
    const int displayIndex = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(displayIndex, &desktop) != 0) {
        return;
    }
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(displayIndex, &bounds);
    if (!fullScreen) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowResizable(window, SDL_TRUE);
        const SDL_Rect area = WindowArea(displayIndex, desktop);
        SDL_SetWindowSize(window, area.w, area.h);
        SDL_SetWindowPosition(window, area.x, area.y);
    } else {
        // Back to the desktop's size first, for the same reason as at creation.
        SDL_SetWindowResizable(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}
