// Presentation of backBuffer: indices through the attached palette into the streaming texture,
// nearest-neighbour up to a whole multiple in a target texture, then linear onto the 4:3 picture
// of the window (the way chocolate-doom shows its 320x200 frame: sharp pixels without the uneven
// column widths of a plain nearest-neighbour stretch to a size that is no multiple).
#include <algorithm>
#include <cstdio>
#include <thread>

#include "display/native/picture_geometry.h"
#include "display/native/sdl_display.h"
#include "display/native/sdl_state.h"
#include "display/surface_set.h"

namespace {

bool UploadFrame(SdlDisplayState& state) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(state.frame, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    auto* bytes = static_cast<std::uint8_t*>(pixels);
    for (std::uint32_t y = 0; y < screenHeight; ++y) {
        const std::uint8_t* source = backBuffer.Row(y);
        auto* target =
            reinterpret_cast<std::uint32_t*>(bytes + static_cast<std::size_t>(y) * pitch);
        for (std::uint32_t x = 0; x < screenWidth; ++x) {
            target[x] = state.attachedPalette[source[x]];
        }
    }
    SDL_UnlockTexture(state.frame);
    return true;
}

// The intermediate texture follows the window's size; it is made again only when that changes.
SDL_Texture* UpscaledTexture(SdlDisplayState& state, int width, int height) {
    if (state.upscaled != nullptr && state.upscaledWidth == width &&
        state.upscaledHeight == height) {
        return state.upscaled;
    }
    if (state.upscaled != nullptr) {
        SDL_DestroyTexture(state.upscaled);
    }
    state.upscaled = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, width, height);
    state.upscaledWidth = state.upscaled != nullptr ? width : 0;
    state.upscaledHeight = state.upscaled != nullptr ? height : 0;
    if (state.upscaled != nullptr) {
        SDL_SetTextureScaleMode(state.upscaled, SDL_ScaleModeLinear);
    }
    return state.upscaled;
}

bool DrawPicture(SdlDisplayState& state) {
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(state.renderer, &outputWidth, &outputHeight) != 0) {
        return false;
    }
    const int maxTexture =
        std::min(state.rendererInfo.max_texture_width, state.rendererInfo.max_texture_height);
    const PictureGeometry geometry =
        FitPicture(outputWidth, outputHeight, screenWidth, screenHeight, maxTexture);
    const SDL_Rect picture{geometry.picture.x, geometry.picture.y, geometry.picture.width,
                           geometry.picture.height};

    SDL_Texture* source = state.frame;
    const bool canUpscale = (state.rendererInfo.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    if (canUpscale) {
        if (SDL_Texture* upscaled =
                UpscaledTexture(state, static_cast<int>(screenWidth) * geometry.scaleX,
                                static_cast<int>(screenHeight) * geometry.scaleY)) {
            if (SDL_SetRenderTarget(state.renderer, upscaled) != 0 ||
                SDL_RenderCopy(state.renderer, state.frame, nullptr, nullptr) != 0 ||
                SDL_SetRenderTarget(state.renderer, nullptr) != 0) {
                return false;
            }
            source = upscaled;
        }
    }
    // Without target textures the frame goes straight to the picture, nearest-neighbour.

    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    if (SDL_RenderClear(state.renderer) != 0 ||
        SDL_RenderCopy(state.renderer, source, nullptr, &picture) != 0) {
        return false;
    }
    SDL_RenderPresent(state.renderer);
    return true;
}

} // namespace

Status FlipDisplay() {
    SdlDisplayState& state = sdlDisplay;
    if (state.renderer == nullptr || state.frame == nullptr || backBuffer.pixels == nullptr) {
        return statusFail;
    }
    const FrameClock::Decision decision = state.clock.NextFrame(FrameClock::Clock::now());
    std::this_thread::sleep_until(decision.presentAt);
    if (!decision.present) {
        return statusOk;
    }
    if (!UploadFrame(state) || !DrawPicture(state)) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return statusFail;
    }
    return statusOk;
}
