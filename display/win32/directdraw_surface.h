// DirectDraw behind IndexedSurface: a surface's platformSurface holds its IDirectDrawSurface*.
// The pixels stay in DirectDraw's hands; pixels and pitch of the IndexedSurface are unused.
#pragma once

#include <windows.h>

#include <ddraw.h>

#include <cstdint>
#include <span>
#include <vector>

#include "display/indexed_surface.h"
#include "display/status.h"

inline IDirectDrawSurface* DirectDrawSurfaceOf(const IndexedSurface& surface) {
    return static_cast<IDirectDrawSurface*>(surface.platformSurface);
}

// Binds a surface to a DirectDraw surface of the given size (the IndexedSurface does not own
// it: the DirectDraw object does).
void BindDirectDrawSurface(IndexedSurface& surface, IDirectDrawSurface* platformSurface,
                           std::uint32_t width, std::uint32_t height);

// Creates a plain offscreen surface in system memory with source colour key 0..0 and the
// display's pixel format, as every offscreen surface of the demo is made.
Status CreateOffscreenSurface(IDirectDraw* directDraw, IndexedSurface& surface, std::uint32_t width,
                              std::uint32_t height);

// Copies the surface's pixels out, width x height bytes top-down, through Lock.
Status ReadSurfacePixels(const IndexedSurface& surface, std::vector<std::uint8_t>& pixels);
// Writes width x height bytes top-down into the surface through Lock.
Status WriteSurfacePixels(IndexedSurface& surface, std::span<const std::uint8_t> pixels);
