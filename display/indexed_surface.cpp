/*
 * Allocates and frees aligned pixel memory and checks rectangles against a surface's size.
 */
#include "display/indexed_surface.h"

#include <new>

// Must pass the same alignment as the new in AllocatePixels.
void PixelsDelete::operator()(std::uint8_t* pixels) const {
    ::operator delete[](pixels, std::align_val_t{pixelAlignment});
}

PixelStorage AllocatePixels(std::size_t size) {
    return PixelStorage(new (std::align_val_t{pixelAlignment}, std::nothrow) std::uint8_t[size]());
}

bool IsValidRect(const IndexedSurface& surface, const Rect& rect) {
    // Signed 64-bit, since comparing a negative edge with the unsigned width would turn it huge.
    const auto width = static_cast<std::int64_t>(surface.width);
    const auto height = static_cast<std::int64_t>(surface.height);
    return 0 <= rect.left && rect.left < rect.right && rect.right <= width && 0 <= rect.top &&
           rect.top < rect.bottom && rect.bottom <= height;
}
