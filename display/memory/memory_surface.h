// Software surfaces in plain memory: the reference implementation of the surface set, used by
// the native build, the capture tool and the tests.
#pragma once

#include <cstdint>

#include "display/indexed_surface.h"
#include "display/status.h"

// Allocates a zero-filled surface. A pitch of 0 means the width; a larger pitch leaves unused
// bytes at the end of each row, as a locked video surface may.
Status CreateMemorySurface(IndexedSurface& surface, std::uint32_t width, std::uint32_t height,
                           std::uint32_t pitch = 0);

// Frees the pixels and leaves the surface empty.
void ReleaseMemorySurface(IndexedSurface& surface);

// Creates the thirteen offscreen surfaces in their order and applies their clears. On failure
// returns the status and, through failedIndex, the position of the surface that failed; the
// surfaces before it stay created.
Status CreateOffscreenMemorySurfaces(int* failedIndex = nullptr);

// Releases every surface of the set, primary and backBuffer included.
void ReleaseMemorySurfaceSet();
