// The state the native display shares between its set-up and its presentation. Internal to
// display/native.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "display/native/frame_clock.h"

struct SdlDisplayState {
    bool videoStarted = false;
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
    std::array<std::uint32_t, 256> attachedPalette{};

    FrameClock clock;
};

extern SdlDisplayState sdlDisplay;
