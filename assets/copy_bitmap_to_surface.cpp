/*
 * Clips the copy to the smaller of the surface and what remains of the bitmap beyond the source
 * corner, then copies it row by row.
 */
#include "assets/copy_bitmap_to_surface.h"

#include <algorithm>
#include <cstring>

Status CopyBitmapToSurface(IndexedSurface& surface, const DeviceBitmap& bitmap,
                           std::uint32_t sourceX, std::uint32_t sourceY) {
    if (surface.pixels == nullptr || bitmap.bits == nullptr) {
        return statusFail;
    }
    // Must come before the subtractions below: they are unsigned and would wrap to huge sizes for
    // a corner outside the bitmap.
    if (sourceX >= bitmap.width || sourceY >= bitmap.height) {
        return statusOk;
    }
    const std::uint32_t columns = std::min(surface.width, bitmap.width - sourceX);
    const std::uint32_t rows = std::min(surface.height, bitmap.height - sourceY);
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint8_t* from =
            bitmap.bits + static_cast<std::size_t>(sourceY + y) * bitmap.width + sourceX;
        std::memcpy(surface.Row(y), from, columns);
    }
    return statusOk;
}
