// Conversion of the 1-bit and 4-bit bitmap resources into palette indices. The colour tables
// stored with the bitmaps are ignored: each layer's colours are fixed indices chosen by the
// caller.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "display/indexed_surface.h"
#include "display/status.h"

class BitmapConverter {
public:
    // `bits` holds the rows bottom-up, width / 8 bytes each, most significant bit leftmost.
    // Returns width x height indices top-down; nothing when memory runs out or `bits` is
    // shorter than the rows.
    std::unique_ptr<std::uint8_t[]> ExpandMono(std::span<const std::uint8_t> bits,
                                               std::uint32_t width, std::uint32_t height,
                                               std::uint8_t zeroIndex, std::uint8_t oneIndex) const;

    // `bits` holds the rows bottom-up, width / 2 bytes each, high nibble leftmost. Value 0
    // becomes zeroIndex, any other value n becomes baseIndex + n.
    std::unique_ptr<std::uint8_t[]> ExpandNibbles(std::span<const std::uint8_t> bits,
                                                  std::uint32_t width, std::uint32_t height,
                                                  std::uint8_t baseIndex,
                                                  std::uint8_t zeroIndex) const;

    // Load bitmap resource `resource` into `surface`: 0, statusFail when the resource is
    // missing, damaged or of another size than the surface, statusPointer when the expanded
    // buffer cannot be had. A copy into the surface that fails only writes a debug string.
    Status LoadMonoBitmap(IndexedSurface& surface, int resource, std::uint8_t oneIndex) const;
    Status LoadNibbleBitmap(IndexedSurface& surface, int resource, std::uint8_t baseIndex,
                            std::uint8_t zeroIndex) const;
};
