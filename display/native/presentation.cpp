// Presentation of backBuffer. The GPU path: indices through the attached palette into the
// streaming texture, nearest-neighbour up to a whole multiple in a target texture, then linear
// onto the 4:3 picture of the window (the way chocolate-doom shows its 320x200 frame: sharp
// pixels without the uneven column widths of a plain nearest-neighbour stretch to a size that is
// no multiple). The CPU path: the same picture made in one pass by PictureScaler, straight into
// the window's surface.
#include <algorithm>
#include <cstdio>

#include "display/native/palette_lookup.h"
#include "display/native/sdl_display.h"
#include "display/native/sdl_state.h"
#include "display/picture_geometry.h"
#include "display/surface_set.h"

namespace {

bool UploadFrame(SdlDisplayState& state) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(state.frame, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    state.textureLookup.Prepare(state.attachedPalette);
    state.textureLookup.LookUpPicture(backBuffer.pixels, backBuffer.pitch, screenWidth,
                                      screenHeight, static_cast<std::uint8_t*>(pixels),
                                      static_cast<std::size_t>(pitch));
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

// A colour in a window surface's format, with the bits that no channel uses set: a canvas takes
// them for alpha (web/display_window.cpp hands the pixels over as they are), a window system
// ignores them.
Uint32 SurfaceColour(const SDL_PixelFormat* format, Uint8 red, Uint8 green, Uint8 blue) {
    const Uint32 unused = format->BytesPerPixel == 4
                              ? ~(format->Rmask | format->Gmask | format->Bmask | format->Amask)
                              : 0;
    return SDL_MapRGB(format, red, green, blue) | unused;
}

// SDL makes the window's surface again when the window changes size. A new one starts with
// new tables, black bars (they are never written again) and the colours in its format.
bool FollowWindowSurface(SdlDisplayState& state, SDL_Surface* surface) {
    if (surface == state.windowSurface && surface->pixels == state.windowPixels &&
        surface->w == state.windowWidth && surface->h == state.windowHeight &&
        surface->format->format == state.windowFormat) {
        return true;
    }
    state.windowSurface = surface;
    state.windowPixels = surface->pixels;
    state.windowWidth = surface->w;
    state.windowHeight = surface->h;
    state.windowFormat = surface->format->format;
    state.surfaceColoursCurrent = false;

    const PictureGeometry geometry = WindowSurfacePicture(surface->w, surface->h);
    state.picture = geometry.picture;
    state.scaler.Configure({static_cast<int>(screenWidth), static_cast<int>(screenHeight),
                            geometry.scaleX, geometry.scaleY, geometry.picture.width,
                            geometry.picture.height});

    if (state.shadow != nullptr) {
        SDL_FreeSurface(state.shadow);
        state.shadow = nullptr;
    }
    if (surface->format->BytesPerPixel != 4) {
        state.shadow =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (state.shadow == nullptr) {
            return false;
        }
    }
    return SDL_FillRect(surface, nullptr, SurfaceColour(surface->format, 0, 0, 0)) == 0;
}

bool DrawOnCpu(SdlDisplayState& state) {
    SDL_Surface* surface = SDL_GetWindowSurface(state.window);
    if (surface == nullptr || !FollowWindowSurface(state, surface)) {
        return false;
    }
    SDL_Surface* target = state.shadow != nullptr ? state.shadow : surface;
    if (!state.surfaceColoursCurrent) {
        for (std::size_t index = 0; index < state.attachedPalette.size(); ++index) {
            const std::uint32_t argb = state.attachedPalette[index];
            state.surfaceColours[index] =
                SurfaceColour(target->format, (argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff);
        }
        state.surfaceColoursCurrent = true;
        state.surfaceLookup.Prepare(state.surfaceColours);
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        return false;
    }
    const PictureRect& picture = state.picture;
    auto* corner = static_cast<std::uint8_t*>(target->pixels) +
                   static_cast<std::size_t>(picture.y) * target->pitch +
                   static_cast<std::size_t>(picture.x) * 4;
    state.scaler.Scale(backBuffer.pixels, backBuffer.pitch, state.surfaceLookup, corner,
                       static_cast<std::size_t>(target->pitch));
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    if (state.shadow != nullptr) {
        SDL_Rect area{picture.x, picture.y, picture.width, picture.height};
        SDL_Rect into = area;
        if (SDL_BlitSurface(state.shadow, &area, surface, &into) != 0) {
            return false;
        }
    }
    return ShowWindowSurface(state.window, surface);
}

} // namespace

bool CanPresent(const SdlDisplayState& state) {
    const bool ready = state.presentation == Presentation::windowSurface
                           ? state.window != nullptr
                           : state.renderer != nullptr && state.frame != nullptr;
    return ready && backBuffer.pixels != nullptr;
}

Status PresentBackBuffer(SdlDisplayState& state) {
    const bool shown = state.presentation == Presentation::windowSurface
                           ? DrawOnCpu(state)
                           : UploadFrame(state) && DrawPicture(state);
    if (!shown) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return statusFail;
    }
    return statusOk;
}
