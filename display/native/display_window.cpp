// The native display's window: created over the whole desktop, Alt+Enter between full screen
// and a window, and a full-screen window that follows a change of the screen's resolution.
#include <algorithm>

#include "display/native/sdl_display.h"
#include "display/native/sdl_state.h"
#include "display/screen_size.h"

namespace {

// The window Alt+Enter gives, in the middle of the desktop's area: a 4:3 whole multiple of
// 320x240 (so that it starts out sharp) of at most three quarters of its height. --window=WxH
// asks for another size.
SDL_Rect WindowArea(const SDL_Rect& desktop) {
    const DisplayOptions& options = sdlDisplay.options;
    int width = options.windowWidth;
    int height = options.windowHeight;
    if (width == 0 || height == 0) {
        constexpr int unitHeight = static_cast<int>(screenWidth) * 3 / 4;
        height = std::max(desktop.h * 3 / 4 / unitHeight, 1) * unitHeight;
        width = height * 4 / 3;
    }
    return {desktop.x + (desktop.w - width) / 2, desktop.y + (desktop.h - height) / 2, width,
            height};
}

SDL_Window* CreateWindowAt(const char* title, const SDL_DisplayMode& desktop) {
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(sdlDisplay.options.displayIndex, &bounds);
    if (sdlDisplay.options.window) {
        const SDL_Rect area = WindowArea({bounds.x, bounds.y, desktop.w, desktop.h});
        return SDL_CreateWindow(title, area.x, area.y, area.w, area.h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                                    SDL_WINDOW_ALLOW_HIGHDPI);
    }
    return SDL_CreateWindow(title, bounds.x, bounds.y, desktop.w, desktop.h,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                SDL_WINDOW_ALLOW_HIGHDPI);
}

} // namespace

// Full screen: created at the desktop's size at the display's corner, as the Windows program
// creates its pop-up from the screen's metrics: without a window manager (a bare X server) the
// full-screen flag alone leaves the window at whatever size it was created with.
SDL_Window* CreateDisplayWindow(const char* title, const SDL_DisplayMode& desktop) {
    SDL_Window* window = CreateWindowAt(title, desktop);
    if (window != nullptr) {
        WatchDesktopChanges(window);
    }
    return window;
}

// The 4:3 picture with black bars, at whatever size the window has.
PictureGeometry WindowSurfacePicture(int width, int height) {
    return FitPicture(width, height, static_cast<int>(screenWidth), static_cast<int>(screenHeight),
                      0);
}

// The whole window rather than the picture's rectangle: the X server puts one rectangle of
// shared memory faster than it clips to a smaller one.
bool ShowWindowSurface(SDL_Window* window, SDL_Surface*) {
    return SDL_UpdateWindowSurface(window) == 0;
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
    const SDL_Rect desktop = CurrentDesktopArea(window);
    if (!fullScreen) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowResizable(window, SDL_TRUE);
        const SDL_Rect area = WindowArea(desktop);
        SDL_SetWindowSize(window, area.w, area.h);
        SDL_SetWindowPosition(window, area.x, area.y);
    } else {
        // Back to the desktop's size first, for the same reason as at creation.
        SDL_SetWindowResizable(window, SDL_FALSE);
        SDL_SetWindowPosition(window, desktop.x, desktop.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void FollowDesktopChange() {
    SDL_Window* window = sdlDisplay.window;
    // Without a window manager nobody else fits a full-screen window to the new resolution; a
    // window manager would have done the same.
    if (TakeDesktopChange() && IsFullScreen()) {
        MoveX11Window(window, CurrentDesktopArea(window));
    }
}
