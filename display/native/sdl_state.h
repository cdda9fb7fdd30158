// The state the native display shares between its set-up and its presentation. Internal to
// display/native.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "display/frame_clock.h"
#include "display/native/palette_lookup.h"
#include "display/native/picture_scaler.h"
#include "display/native/sdl_display.h"
#include "display/picture_geometry.h"

// How the picture reaches the window: through an SDL renderer (the GPU path), or scaled on the
// CPU straight into the window's surface (where the renderer would be a software one).
enum class Presentation { renderer, windowSurface };

struct SdlDisplayState {
    bool videoStarted = false;
    DisplayOptions options;
    Presentation presentation = Presentation::renderer;
    SDL_DisplayMode desktop{};
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_RendererInfo rendererInfo{};
    // The 320x200 picture on screen, written from backBuffer through the palette each frame.
    SDL_Texture* frame = nullptr;
    // The frame enlarged by whole multiples, drawn onto the window's 4:3 area.
    SDL_Texture* upscaled = nullptr;
    int upscaledWidth = 0;
    int upscaledHeight = 0;

    // ARGB colours of the palette being prepared and of the one attached to the screen.
    std::array<std::uint32_t, 256> createdPalette{};
    bool paletteCreated = false;
    PixelTable attachedPalette{};
    PaletteLookup textureLookup;

    // The CPU path. The window's surface is made again by SDL when the window changes size; the
    // scaler's tables, the black bars and the colours in the surface's format follow it.
    PictureScaler scaler;
    SDL_Surface* windowSurface = nullptr;
    void* windowPixels = nullptr;
    int windowWidth = 0;
    int windowHeight = 0;
    Uint32 windowFormat = 0;
    PictureRect picture;
    PixelTable surfaceColours{};
    PaletteLookup surfaceLookup;
    bool surfaceColoursCurrent = false;
    // Where the window's pixels are not 32 bits: the picture is scaled here, then converted.
    SDL_Surface* shadow = nullptr;

    FrameClock clock;
};

extern SdlDisplayState sdlDisplay;

// The platform's window for the display (native/display_window.cpp, web/display_window.cpp);
// null on failure, with SDL's error set.
SDL_Window* CreateDisplayWindow(const char* title, const SDL_DisplayMode& desktop);
// Where the CPU path puts the frame in the window's surface of this size (the same two files).
PictureGeometry WindowSurfacePicture(int width, int height);
// Shows the whole of the window's surface, which the CPU path has drawn (the same two files).
bool ShowWindowSurface(SDL_Window* window, SDL_Surface* surface);

// The screen's resolution as the window system has it now (native/desktop_area.cpp): SDL keeps
// the one it found at start-up. WatchDesktopChanges starts watching the window's screen;
// TakeDesktopChange then says, once for each, that the resolution changed.
void WatchDesktopChanges(SDL_Window* window);
bool TakeDesktopChange();
// The area of the desktop the window is on, as it is now.
SDL_Rect CurrentDesktopArea(SDL_Window* window);
// Moves and resizes the window in one step, also while it is full screen (SDL only records a
// new size for a full-screen window).
void MoveX11Window(SDL_Window* window, const SDL_Rect& area);
// Fits a full-screen window to a new resolution, once one has come (native/display_window.cpp).
void FollowDesktopChange();

// True once the display is set up far enough to show backBuffer.
bool CanPresent(const SdlDisplayState& state);
// Shows backBuffer now, by the path the set-up chose. statusFail, with SDL's word on stderr,
// when SDL fails. The platform's FlipDisplay (native/frame_pacing.cpp, web/frame_pacing.cpp)
// decides when.
Status PresentBackBuffer(SdlDisplayState& state);
