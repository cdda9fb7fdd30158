// Makes the memory surfaces' operations the program's drawing operations.
#include "display/drawing_operations.h"
#include "display/memory/memory_operations.h"

Status FastCopy(IndexedSurface& dest, std::int32_t x, std::int32_t y, const IndexedSurface& src,
                const Rect& srcRect, bool keyed) {
    // The memory:: qualifier is needed: an unqualified call would find this function again and
    // recurse.
    return memory::FastCopy(dest, x, y, src, srcRect, keyed);
}

Status RectCopy(IndexedSurface& dest, const Rect& destRect, const IndexedSurface& src,
                const Rect& srcRect) {
    return memory::RectCopy(dest, destRect, src, srcRect);
}

Status ColorFill(IndexedSurface& dest, const Rect* rect, std::uint8_t index) {
    // A null rect is passed on as it is and selects the whole surface.
    return memory::ColorFill(dest, rect, index);
}

void DrawLine(IndexedSurface& dest, std::span<const LinePoints> lines) {
    // No status comes back, so callers cannot tell when nothing was drawn.
    memory::DrawLine(dest, lines);
}
