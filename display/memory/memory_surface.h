// Software surfaces in plain memory: the reference implementation of the surface set, used by
// the native build, the capture tool and the tests.
#pragma once

#include <cstdint>
#include <optional>

#include "display/display_failure.h"
#include "display/indexed_surface.h"
#include "display/status.h"

// Allocates a zero-filled surface. A pitch of 0 means the width; a larger pitch leaves unused
// bytes at the end of each row, as a locked video surface may.
Status CreateMemorySurface(IndexedSurface& surface, std::uint32_t width, std::uint32_t height,
                           std::uint32_t pitch = 0);

// Frees the pixels and leaves the surface empty.
void ReleaseMemorySurface(IndexedSurface& surface);

// The surface set in memory, the one place it is made: backBuffer (the last set-up step, in the
// place of the back buffer attached to the primary surface), then the thirteen offscreen
// surfaces in their order, each followed by its clear. Stops at the first failure, with that
// step's or that surface's message; the surfaces made before it stay. primary is left to the
// display, which shows the frame.
//
// Memory comes zeroed, while DirectDraw's video memory holds whatever was there before; a test
// passes a non-zero freshPixels, the index every new surface holds before its clear, to see the
// clears happen.
std::optional<DisplayFailure> CreateMemorySurfaceSet(std::uint8_t freshPixels = 0);

// Releases every surface of the set, primary and backBuffer included.
void ReleaseMemorySurfaceSet();
