// The bare SDL program the demo's start-up is measured against: the same window, renderer (or
// window surface) and audio calls the demo makes, in the same order, and nothing else: no
// plug-in, no assets, no module. Each frame is a flat grey, paced by vsync or a 70 Hz sleep;
// Escape or SIGTERM ends it.
//
//   bare_sdl --gpu   SDL's renderer and a 320x200 streaming texture, as the GPU path
//   bare_sdl --cpu   the window's surface, as the CPU path
#include <SDL.h>

#include <cstring>

namespace {

void SilentAudio(void*, Uint8* stream, int length) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
}

bool OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = SilentAudio;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool Quit() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const bool cpu = argc > 1 && std::strcmp(argv[1], "--cpu") == 0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, desktop.w, desktop.h,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                              SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        return 1;
    }
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    if (cpu) {
        if (SDL_GetWindowSurface(window) == nullptr) {
            return 1;
        }
    } else {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        SDL_RendererInfo info{};
        if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) {
            return 1;
        }
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    320, 200);
        if (texture == nullptr) {
            return 1;
        }
    }
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    SDL_ShowCursor(SDL_DISABLE);
    OpenAudio();

    while (!Quit()) {
        if (cpu) {
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            if (surface == nullptr) {
                return 1;
            }
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 128, 128, 128));
            SDL_UpdateWindowSurface(window);
            SDL_Delay(14);
        } else {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
                std::memset(pixels, 128, static_cast<std::size_t>(pitch) * 200);
                SDL_UnlockTexture(texture);
            }
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
    }
    SDL_Quit();
    return 0;
}
