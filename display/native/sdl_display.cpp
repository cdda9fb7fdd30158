// The set-up and release of the native display. Each set-up step stands in for one step of the
// DirectDraw set-up and fails with that step's message, so a user of either build reads the same
// text for the same stage:
//   SDL video            ~ DirectDrawCreate
//   full-screen window   ~ SetCooperativeLevel (exclusive, full screen)
//   renderer             ~ SetDisplayMode
//   renderer info        ~ GetCaps
//   streaming texture    ~ the flipping primary surface
//   backBuffer in memory ~ GetAttachedSurface
// then the thirteen offscreen surfaces in memory, with their clears.
#include "display/native/sdl_display.h"

#include <algorithm>
#include <cstdio>

#include "display/memory/memory_surface.h"
#include "display/native/sdl_state.h"
#include "display/surface_set.h"

SdlDisplayState sdlDisplay;

namespace {

DisplayFailure SdlFailure(DisplayStep step) {
    // What SDL said goes out as a debug string; the user sees the step's own message.
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return StepFailure(step, statusFail);
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
    // Vsync where the driver offers it; the 70 Hz clock paces the frames either way.
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)) {
        return renderer;
    }
    return SDL_CreateRenderer(window, -1, 0);
}

} // namespace

std::optional<DisplayFailure> InitDisplay(const char* title) {
    SdlDisplayState& state = sdlDisplay;

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return SdlFailure(DisplayStep::createDisplayObject);
    }
    state.videoStarted = true;

    // Created at the desktop's size at (0, 0), as the Windows program creates its pop-up from the
    // screen's metrics: without a window manager (a bare X server) the full-screen flag alone
    // leaves the window at whatever size it was created with.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return SdlFailure(DisplayStep::setCooperativeLevel);
    }
    state.window = SDL_CreateWindow(title, 0, 0, desktop.w, desktop.h,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                        SDL_WINDOW_ALLOW_HIGHDPI);
    if (state.window == nullptr) {
        return SdlFailure(DisplayStep::setCooperativeLevel);
    }

    state.renderer = CreateRenderer(state.window);
    if (state.renderer == nullptr) {
        return SdlFailure(DisplayStep::setDisplayMode);
    }

    if (SDL_GetRendererInfo(state.renderer, &state.rendererInfo) != 0) {
        return SdlFailure(DisplayStep::getCapabilities);
    }

    state.frame = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    if (state.frame == nullptr) {
        return SdlFailure(DisplayStep::createPrimary);
    }
    SDL_SetTextureScaleMode(state.frame, SDL_ScaleModeNearest);
    primary.width = screenWidth;
    primary.height = screenHeight;
    primary.platformSurface = state.frame;

    return CreateMemorySurfaceSet();
}

SDL_Window* DisplayWindow() {
    return sdlDisplay.window;
}

void ShowDisplayWindow() {
    if (sdlDisplay.window != nullptr) {
        SDL_ShowWindow(sdlDisplay.window);
        SDL_RaiseWindow(sdlDisplay.window);
    }
}

void ToggleFullScreen() {
    SDL_Window* window = sdlDisplay.window;
    if (window == nullptr) {
        return;
    }
    const int displayIndex = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(displayIndex, &desktop) != 0) {
        return;
    }
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(displayIndex, &bounds);
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        // A 4:3 window in the middle of the desktop, a whole multiple of 320x240 (so that it
        // starts out sharp) of at most three quarters of the desktop's height.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowResizable(window, SDL_TRUE);
        const int height = std::max(desktop.h * 3 / 4 / 240, 1) * 240;
        const int width = height * 4 / 3;
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, bounds.x + (desktop.w - width) / 2,
                              bounds.y + (desktop.h - height) / 2);
    } else {
        // Back to the desktop's size first, for the same reason as at creation.
        SDL_SetWindowResizable(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

bool CreateDisplayPalette(const Palette& entries) {
    if (sdlDisplay.renderer == nullptr) {
        return false;
    }
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const PaletteEntry& entry = entries[index];
        sdlDisplay.createdPalette[index] = 0xff000000u | std::uint32_t{entry.red} << 16 |
                                           std::uint32_t{entry.green} << 8 | entry.blue;
    }
    sdlDisplay.paletteCreated = true;
    return true;
}

Status AttachDisplayPalette() {
    if (sdlDisplay.frame == nullptr || !sdlDisplay.paletteCreated) {
        return statusFail;
    }
    sdlDisplay.attachedPalette = sdlDisplay.createdPalette;
    return statusOk;
}

void ReleaseDisplay() {
    SdlDisplayState& state = sdlDisplay;
    if (!state.videoStarted) {
        return;
    }
    if (state.frame != nullptr) {
        SDL_DestroyTexture(state.frame);
        state.frame = nullptr;
    }
    if (state.upscaled != nullptr) {
        SDL_DestroyTexture(state.upscaled);
    }
    if (state.renderer != nullptr) {
        SDL_DestroyRenderer(state.renderer);
    }
    if (state.window != nullptr) {
        SDL_DestroyWindow(state.window);
    }
    ReleaseMemorySurfaceSet();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state = SdlDisplayState{};
}
