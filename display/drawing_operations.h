// The four drawing operations every layer uses. The build links one implementation: the memory
// surfaces (display/memory) or DirectDraw and GDI (display/directdraw). Both keep the same rules:
//
// - A rectangle that is not valid on its surface refuses the whole call with statusInvalidRect
//   and draws nothing; there is no clipping for copies and fills.
// - A keyed FastCopy skips source pixels equal to the source's colour key (index 0).
// - A copy within one surface behaves as if the whole source rectangle had been read first.
// - RectCopy of different sizes scales by nearest sample.
// - Lines are one pixel wide, include their start point, exclude their end point and are
//   clipped to the surface.
#pragma once

#include <cstdint>
#include <span>

#include "display/indexed_surface.h"
#include "display/rect.h"
#include "display/status.h"

struct LinePoints {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
};

// Unscaled copy of srcRect so that its top-left pixel lands on (x, y) of dest.
Status FastCopy(IndexedSurface& dest, std::int32_t x, std::int32_t y, const IndexedSurface& src,
                const Rect& srcRect, bool keyed);

// Copy of srcRect onto destRect, scaled by nearest sample when the sizes differ; never keyed.
Status RectCopy(IndexedSurface& dest, const Rect& destRect, const IndexedSurface& src,
                const Rect& srcRect);

// Fills rect (the whole surface when rect is null) with one palette index.
Status ColorFill(IndexedSurface& dest, const Rect* rect, std::uint8_t index);

// One batch of lines drawn with the red line pen: the surface is taken once for the batch.
void DrawLine(IndexedSurface& dest, std::span<const LinePoints> lines);
