// The set-up and release of the native display. Each set-up step stands in for one step of the
// DirectDraw set-up and fails with that step's message, so a user of either build reads the same
// text for the same stage:
//   SDL video            ~ DirectDrawCreate
//   full-screen window   ~ SetCooperativeLevel (exclusive, full screen)
//   renderer             ~ SetDisplayMode        (CPU path: the window's surface)
//   renderer info        ~ GetCaps               (CPU path: the window's pixel format)
//   streaming texture    ~ the flipping primary surface (CPU path: the window's surface itself)
//   backBuffer in memory ~ GetAttachedSurface
// then the thirteen offscreen surfaces in memory, with their clears.
#include "display/native/sdl_display.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "display/injected_fault.h"
#include "display/memory/memory_surface.h"
#include "display/native/renderer_probe.h"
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

// Without a display SDL falls back to drivers that show nothing (offscreen, dummy), and the demo
// would run unseen until killed. They count as no display, unless the user asked for one by name.
bool ShowsNothing(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && asked[0] != '\0') {
        return false;
    }
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
           std::strcmp(driver, "dummy") == 0;
}

void SayChoice(const SdlDisplayState& state, const char* why) {
    if (state.options.verbose) {
        std::fprintf(stderr, "vornix: renderer %s (%s)\n",
                     state.presentation == Presentation::windowSurface ? "cpu" : "gpu", why);
    }
}

// The monitor asked for with --display, or the first where there is no such one. --verbose
// lists them, so that a user can tell which number is which.
void ChooseDisplay(SdlDisplayState& state) {
    const int count = SDL_GetNumVideoDisplays();
    int& index = state.options.displayIndex;
    if (index >= count) {
        std::fprintf(stderr, "vornix: there is no display %d (%d found); showing display 0\n",
                     index, count);
        index = 0;
    }
    if (!state.options.verbose) {
        return;
    }
    for (int display = 0; display < count; ++display) {
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(display, &bounds);
        const char* name = SDL_GetDisplayName(display);
        std::fprintf(stderr, "vornix: display %d: %dx%d at %d,%d (%s)%s\n", display, bounds.w,
                     bounds.h, bounds.x, bounds.y, name != nullptr ? name : "no name",
                     display == index ? ", taken" : "");
    }
}

// The renderer step. The GPU path keeps SDL's renderer; the CPU path draws into the window's
// surface, and takes it where the renderer is a software one or where none can be made.
bool ChooseRenderer(SdlDisplayState& state) {
    const RendererChoice choice = state.options.renderer;
    std::string why = "asked for with --renderer";
    bool useRenderer = choice == RendererChoice::gpu;
    if (choice == RendererChoice::automatic) {
        why = SoftwareOpenGlReason(state.window);
        useRenderer = why.empty();
    }
    if (useRenderer) {
        state.renderer = CreateRenderer(state.window);
        if (state.renderer == nullptr && choice == RendererChoice::gpu) {
            return false;
        }
        if (state.renderer == nullptr) {
            why = std::string("SDL has no renderer for the window: ") + SDL_GetError();
        } else if (choice == RendererChoice::automatic) {
            SDL_RendererInfo info{};
            const RendererNature nature = SDL_GetRendererInfo(state.renderer, &info) == 0
                                              ? ProbeRenderer(info)
                                              : RendererNature{};
            why = "SDL's renderer is " + nature.description +
                  (nature.software ? ", a software one" : "");
            if (nature.software) {
                SDL_DestroyRenderer(state.renderer);
                state.renderer = nullptr;
            }
        }
    }
    if (state.renderer == nullptr && SDL_GetWindowSurface(state.window) == nullptr) {
        // Some video drivers (SDL 2.26's Wayland one) have no surface of their own for a window;
        // SDL would only serve one through its renderer. Where the choice was left to the program,
        // the renderer then shows the picture after all.
        if (choice != RendererChoice::automatic) {
            return false;
        }
        why = std::string("the window has no surface of its own: ") + SDL_GetError();
        state.renderer = CreateRenderer(state.window);
        if (state.renderer == nullptr) {
            return false;
        }
    }
    state.presentation =
        state.renderer != nullptr ? Presentation::renderer : Presentation::windowSurface;
    SayChoice(state, why.c_str());
    return true;
}

} // namespace

std::optional<DisplayFailure> InitDisplay(const char* title, const DisplayOptions& options) {
    SdlDisplayState& state = sdlDisplay;
    state.options = options;

    // Without this SDL 2.26 serves the window's surface through an OpenGL texture, which brings
    // back the software rasteriser the CPU path is there to avoid; with it the surface is shared
    // memory with the X server (MIT-SHM).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Before each step a test build may inject its failure (display/injected_fault.h).
    if (auto failure = InjectedStepFailure(DisplayStep::createDisplayObject)) {
        return failure;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return SdlFailure(DisplayStep::createDisplayObject);
    }
    state.videoStarted = true;
    if (const char* driver = SDL_GetCurrentVideoDriver(); ShowsNothing(driver)) {
        std::fprintf(stderr, "SDL: no display to show the demo on (video driver %s)\n",
                     driver != nullptr ? driver : "none");
        return StepFailure(DisplayStep::createDisplayObject, statusFail);
    }

    if (auto failure = InjectedStepFailure(DisplayStep::setCooperativeLevel)) {
        return failure;
    }
    ChooseDisplay(state);
    if (SDL_GetDesktopDisplayMode(state.options.displayIndex, &state.desktop) != 0) {
        return SdlFailure(DisplayStep::setCooperativeLevel);
    }
    state.window = CreateDisplayWindow(title, state.desktop);
    if (state.window == nullptr) {
        return SdlFailure(DisplayStep::setCooperativeLevel);
    }

    if (auto failure = InjectedStepFailure(DisplayStep::setDisplayMode)) {
        return failure;
    }
    if (!ChooseRenderer(state)) {
        return SdlFailure(DisplayStep::setDisplayMode);
    }

    if (auto failure = InjectedStepFailure(DisplayStep::getCapabilities)) {
        return failure;
    }
    if (state.presentation == Presentation::windowSurface) {
        // The window's pixel format stands for the card's capabilities, and the window's own
        // surface is the primary one.
        if (SDL_GetWindowPixelFormat(state.window) == SDL_PIXELFORMAT_UNKNOWN) {
            return SdlFailure(DisplayStep::getCapabilities);
        }
        if (auto failure = InjectedStepFailure(DisplayStep::createPrimary)) {
            return failure;
        }
        primary.platformSurface = state.window;
    } else {
        if (SDL_GetRendererInfo(state.renderer, &state.rendererInfo) != 0) {
            return SdlFailure(DisplayStep::getCapabilities);
        }
        if (auto failure = InjectedStepFailure(DisplayStep::createPrimary)) {
            return failure;
        }
        state.frame = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
        if (state.frame == nullptr) {
            return SdlFailure(DisplayStep::createPrimary);
        }
        SDL_SetTextureScaleMode(state.frame, SDL_ScaleModeNearest);
        primary.platformSurface = state.frame;
    }
    primary.width = screenWidth;
    primary.height = screenHeight;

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

bool CreateDisplayPalette(const Palette& entries) {
    if (!primary.Exists() || InjectedFault(FaultPoint::createPalette) != statusOk) {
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
    if (!primary.Exists() || !sdlDisplay.paletteCreated) {
        return statusFail;
    }
    if (const Status fault = InjectedFault(FaultPoint::attachPalette); fault != statusOk) {
        return fault;
    }
    sdlDisplay.attachedPalette = sdlDisplay.createdPalette;
    sdlDisplay.surfaceColoursCurrent = false;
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
    if (state.shadow != nullptr) {
        SDL_FreeSurface(state.shadow);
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
