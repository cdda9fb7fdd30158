// The Windows display: DirectDraw's exclusive 320x200x8 mode with a flipping primary surface and
// one back buffer, and the thirteen offscreen surfaces in system memory.
#pragma once

#include <windows.h>

#include <ddraw.h>

#include <optional>

#include "display/display_failure.h"
#include "display/palette.h"
#include "display/status.h"

// Runs the set-up steps in their order and stops at the first failure. Surfaces made before a
// failing step stay; they go with the DirectDraw object in ReleaseDisplay.
std::optional<DisplayFailure> InitDisplay(HWND mainWindow);

// The DirectDraw object; null before InitDisplay and after ReleaseDisplay.
IDirectDraw* DisplayObject();

// Makes the DirectDraw palette (8 bits, 256 entries) that AttachDisplayPalette attaches; false
// when there is no DirectDraw object or CreatePalette fails.
bool CreateDisplayPalette(const Palette& entries);
// SetPalette on primary with the palette just made.
Status AttachDisplayPalette();

// Flips primary, waiting until the flip can be queued, and then until the next 70 Hz frame is
// due when the flip came back sooner.
Status FlipDisplay();

// Releases primary, then the DirectDraw object, which gives the display back and frees every
// other surface and the palette; every surface of the set is forgotten. Safe to repeat.
void ReleaseDisplay();
