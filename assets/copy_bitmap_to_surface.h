// Moves an expanded 8-bit picture into a surface, index values unchanged: the part of the
// loaders that the Windows program does with a device bitmap and BitBlt.
#pragma once

#include <cstdint>

#include "display/indexed_surface.h"
#include "display/status.h"

// An 8-bit picture in memory, top-down, rows `width` bytes apart.
struct DeviceBitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const std::uint8_t* bits = nullptr;
};

// Copies the surface's full width and height from the bitmap, starting at (sourceX, sourceY)
// of the bitmap, to (0, 0) of the surface. Surface pixels that the bitmap does not cover keep
// their values, as a BitBlt from a smaller bitmap leaves them. statusFail when the surface has
// no pixels to write or there is no bitmap.
Status CopyBitmapToSurface(IndexedSurface& surface, const DeviceBitmap& bitmap,
                           std::uint32_t sourceX, std::uint32_t sourceY);
