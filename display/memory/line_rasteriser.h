// One-pixel solid lines as GDI draws them with a cosmetic pen: Bresenham steps along the major
// axis, the start point is drawn, the end point is not, and the line is clipped to the surface
// without moving any of its pixels.
#pragma once

#include <cstdint>

#include "display/drawing_operations.h"

namespace memory {

// The visible part of one line, ready to be walked pixel by pixel with ForEachLinePixel.
struct LineRun {
    std::int32_t x = 0; // first visible pixel
    std::int32_t y = 0;
    std::int32_t count = 0; // visible pixels; 0 when none is
    bool xMajor = true;
    std::int32_t xStep = 1; // +1 or -1
    std::int32_t yStep = 1;
    std::int64_t error = 0;        // Bresenham error term at the first visible pixel
    std::int64_t errorOnMinor = 0; // added when the minor coordinate steps too
    std::int64_t errorOnMajor = 0; // added when only the major coordinate steps
    std::int32_t bias = 0;         // the tie rule of the line's octant, see TieBias
};

// The pixels of the line from (x1, y1) to (x2, y2) that fall inside a width x height surface.
// They are exactly the pixels of the unclipped line that lie on the surface.
LineRun RasteriseLine(const LinePoints& line, std::uint32_t width, std::uint32_t height);

// Calls plot(x, y) for each pixel of run, from the start end towards the end point.
template <typename Plot> void ForEachLinePixel(const LineRun& run, Plot&& plot) {
    std::int32_t x = run.x;
    std::int32_t y = run.y;
    std::int64_t error = run.error;
    // Two copies of the same stepping, one per major axis, so the loop itself has no test of it.
    if (run.xMajor) {
        for (std::int32_t n = 0; n < run.count; ++n, x += run.xStep) {
            plot(x, y);
            if (error + run.bias > 0) {
                y += run.yStep;
                error += run.errorOnMinor;
            } else {
                error += run.errorOnMajor;
            }
        }
    } else {
        for (std::int32_t n = 0; n < run.count; ++n, y += run.yStep) {
            plot(x, y);
            if (error + run.bias > 0) {
                x += run.xStep;
                error += run.errorOnMinor;
            } else {
                error += run.errorOnMajor;
            }
        }
    }
}

} // namespace memory
