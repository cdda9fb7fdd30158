// The native display: SDL2 stands in for DirectDraw's exclusive 320x200x8 mode. The frame is
// composed in memory surfaces as everywhere else; presentation converts backBuffer's indices
// through the attached palette and shows them at 4:3 with sharp pixels, paced to the 70 Hz
// refresh of the mode it stands in for: through SDL's renderer (the GPU path), or scaled on the
// CPU straight into the window's surface where the renderer would be a software one.
#pragma once

#include <optional>

#include "display/display_failure.h"
#include "display/palette.h"
#include "display/status.h"

struct SDL_Window;

// Which way the picture goes to the window. automatic takes the GPU path where the renderer is
// hardware-accelerated and the CPU path where it is a software one.
enum class RendererChoice { automatic, gpu, cpu };

struct DisplayOptions {
    RendererChoice renderer = RendererChoice::automatic;
    // Says on stderr which way was taken, and why.
    bool verbose = false;
    // Starts in a window rather than full screen: of this size, or with 0x0 of the size
    // Alt+Enter gives.
    bool window = false;
    int windowWidth = 0;
    int windowHeight = 0;
    // The monitor, as SDL numbers them (0 is the first).
    int displayIndex = 0;
};

// Runs the set-up steps in their order and stops at the first failure. The window is created
// hidden, covering the desktop.
std::optional<DisplayFailure> InitDisplay(const char* title, const DisplayOptions& options = {});

// The window the display is bound to; null before InitDisplay's second step and after release.
SDL_Window* DisplayWindow();
void ShowDisplayWindow();
// Alt+Enter: between the full-screen window and a resizable window; 4:3 in both. Nothing is
// done when the window is in that state already.
void SetFullScreen(bool fullScreen);
bool IsFullScreen();

// Makes the 256 colours ready for attaching; false when there is no display to attach them to.
bool CreateDisplayPalette(const Palette& entries);
// From now on backBuffer's indices are shown in these colours.
Status AttachDisplayPalette();

// Shows backBuffer. Waits for the next tick of the 70 Hz clock first; a frame that is more than
// a tick late is not presented, so the demo keeps its speed when vsync holds presents back.
Status FlipDisplay();

// Releases the texture on screen, then everything else: the surface set, the renderer, the
// window and SDL's video. Does nothing when the display was never set up or is gone already.
void ReleaseDisplay();
