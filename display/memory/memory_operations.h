// The drawing operations on surfaces in plain memory. They keep every rule of
// display/drawing_operations.h; operations_binding.cpp makes them the program's operations, and
// the Windows build can call them side by side with DirectDraw's to compare the two.
#pragma once

#include <cstdint>
#include <span>

#include "display/drawing_operations.h"

namespace memory {

// The palette index that the red line pen paints: pure red, RGB(255, 0, 0), in the demo palette.
inline constexpr std::uint8_t linePenIndex = 30;

Status FastCopy(IndexedSurface& dest, std::int32_t x, std::int32_t y, const IndexedSurface& src,
                const Rect& srcRect, bool keyed);

// Scaled copies take, for destination column dx, source column
//   srcRect.left + ((dx * ((srcWidth << 16) / destWidth)) >> 16)
// and rows likewise: the 16.16 fixed-point stepping of DirectDraw's software blitter, so that both
// builds pick the same samples. Only copies of equal size may overlap within one surface.
Status RectCopy(IndexedSurface& dest, const Rect& destRect, const IndexedSurface& src,
                const Rect& srcRect);

Status ColorFill(IndexedSurface& dest, const Rect* rect, std::uint8_t index);

// Draws in linePenIndex. A surface without pixels draws nothing, as a failed GetDC does.
void DrawLine(IndexedSurface& dest, std::span<const LinePoints> lines);

} // namespace memory
