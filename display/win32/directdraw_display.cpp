/*
 * Sets up, drives and gives back a full-screen DirectDraw display. InitDisplay creates the
 * DirectDraw object first and the surfaces through it, binding them to the shared set; the demo's
 * colours come afterwards, through CreateDisplayPalette and then AttachDisplayPalette. FlipDisplay
 * shows each finished frame and paces the demo through frameClock. ReleaseDisplay undoes all of
 * this, also after a set-up that stopped half-way, and puts the state back to what InitDisplay
 * starts from.
 */
#include "display/win32/directdraw_display.h"

#include <mmsystem.h>

#include <array>
#include <thread>

#include "display/drawing_operations.h"
#include "display/frame_clock.h"
#include "display/injected_fault.h"
#include "display/surface_clears.h"
#include "display/surface_set.h"
#include "display/win32/directdraw_surface.h"

namespace {

// Null means there is no display: CreateDisplayPalette and ReleaseDisplay test it before they do
// anything.
IDirectDraw* directDraw = nullptr;
IDirectDrawPalette* createdPalette = nullptr;
FrameClock frameClock;
// Sleep's default granularity (15.6 ms on Windows) is longer than a 70 Hz frame; the finer timer
// is asked for while the display is ours and given back with it.
bool fineTimer = false;

HRESULT CreatePrimary() {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    // DirectDraw reads only the optional fields named in dwFlags, so the back buffer count needs
    // its flag as well as its value.
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    description.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
    description.dwBackBufferCount = 1;
    IDirectDrawSurface* created = nullptr;
    const HRESULT status = directDraw->CreateSurface(&description, &created, nullptr);
    if (SUCCEEDED(status)) {
        BindDirectDrawSurface(primary, created, screenWidth, screenHeight);
    }
    return status;
}

// Needs primary bound already: the back buffer was made along with it as part of the flipping
// chain, so it is looked up here, not created.
HRESULT FindBackBuffer() {
    DDSCAPS caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface* attached = nullptr;
    const HRESULT status = DirectDrawSurfaceOf(primary)->GetAttachedSurface(&caps, &attached);
    if (SUCCEEDED(status)) {
        BindDirectDrawSurface(backBuffer, attached, screenWidth, screenHeight);
    }
    return status;
}

} // namespace

std::optional<DisplayFailure> InitDisplay(HWND mainWindow) {
    // Each step's call is made unless a test build injects its failure (display/injected_fault.h).
    const auto step = [](DisplayStep which, auto call) {
        return CheckStep(which, CallUnlessInjected(FaultPoint::displayStep, call));
    };
    if (auto failure = step(DisplayStep::createDisplayObject,
                            [] { return DirectDrawCreate(nullptr, &directDraw, nullptr); })) {
        // Kept null so that ReleaseDisplay finds nothing to release; a later step that fails
        // leaves the object in place for it.
        directDraw = nullptr;
        return failure;
    }
    // Exclusive full-screen access has to come before CreatePrimary, since DirectDraw refuses a
    // flipping primary without it.
    if (auto failure = step(DisplayStep::setCooperativeLevel, [&] {
            return directDraw->SetCooperativeLevel(mainWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        })) {
        return failure;
    }
    if (auto failure = step(DisplayStep::setDisplayMode, [] {
            return directDraw->SetDisplayMode(screenWidth, screenHeight, 8);
        })) {
        return failure;
    }
    DDCAPS driverCaps{};
    driverCaps.dwSize = sizeof driverCaps;
    if (auto failure = step(DisplayStep::getCapabilities,
                            [&] { return directDraw->GetCaps(&driverCaps, nullptr); })) {
        return failure;
    }
    if (auto failure = step(DisplayStep::createPrimary, CreatePrimary)) {
        return failure;
    }
    if (auto failure = step(DisplayStep::findBackBuffer, FindBackBuffer)) {
        return failure;
    }
    if (auto failure = CreateOffscreenSurfaces([](const OffscreenSurfaceDescription& description) {
            return CreateOffscreenSurface(directDraw, *description.surface, description.width,
                                          description.height);
        })) {
        return failure;
    }
    // Reached only when every step has succeeded. The result is remembered so that ReleaseDisplay
    // ends only a timer request that was granted.
    fineTimer = timeBeginPeriod(1) == TIMERR_NOERROR;
    return std::nullopt;
}

IDirectDraw* DisplayObject() {
    return directDraw;
}

bool CreateDisplayPalette(const Palette& entries) {
    if (directDraw == nullptr) {
        return false;
    }
    std::array<PALETTEENTRY, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] =
            PALETTEENTRY{entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
    }
    // The local pointer leaves createdPalette as it was when creation fails, so a palette made
    // earlier can still be attached.
    IDirectDrawPalette* palette = nullptr;
    if (Failed(CallUnlessInjected(FaultPoint::createPalette, [&] {
            return directDraw->CreatePalette(DDPCAPS_8BIT, colours.data(), &palette, nullptr);
        }))) {
        return false;
    }
    // Palettes are never released on their own: they go with the DirectDraw object.
    createdPalette = palette;
    return true;
}

Status AttachDisplayPalette() {
    IDirectDrawSurface* screen = DirectDrawSurfaceOf(primary);
    // Fails until both InitDisplay has bound primary and CreateDisplayPalette has made a palette.
    if (screen == nullptr || createdPalette == nullptr) {
        return statusFail;
    }
    return CallUnlessInjected(FaultPoint::attachPalette,
                              [screen] { return screen->SetPalette(createdPalette); });
}

// Flip exchanges the memory behind the two surfaces, not the objects, so primary and backBuffer
// keep their bindings and drawing goes on into backBuffer.
Status FlipDisplay() {
    IDirectDrawSurface* screen = DirectDrawSurfaceOf(primary);
    if (screen == nullptr) {
        return statusFail;
    }
    const Status status = CallUnlessInjected(
        FaultPoint::flip, [screen] { return screen->Flip(nullptr, DDFLIP_WAIT); });
    // A failed flip returns at once, without waiting out the frame.
    if (FAILED(status)) {
        return status;
    }
    // Where the flip does not wait for a refresh, the demo would otherwise run as fast as it can
    // draw; it waits out the rest of its 70 Hz frame instead.
    std::this_thread::sleep_until(frameClock.NextFrame(FrameClock::Clock::now()).presentAt);
    return status;
}

void ReleaseDisplay() {
    if (directDraw == nullptr) {
        return;
    }
    // The pointer is read out of primary, so this has to happen before the surfaces are reset
    // below.
    if (IDirectDrawSurface* screen = DirectDrawSurfaceOf(primary)) {
        screen->Release();
    }
    directDraw->Release();
    directDraw = nullptr;
    createdPalette = nullptr;
    // A fresh clock keeps a later display from being paced by the frames of this one.
    frameClock = FrameClock{};
    if (fineTimer) {
        timeEndPeriod(1);
        fineTimer = false;
    }
    // The DirectDraw surfaces are given up by now; resetting the set drops the pointers to them,
    // so a later call finds no surface instead of a dead one.
    primary = IndexedSurface{};
    backBuffer = IndexedSurface{};
    for (const OffscreenSurfaceDescription& description : offscreenSurfaces) {
        *description.surface = IndexedSurface{};
    }
}
