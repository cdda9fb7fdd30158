#include "display/native/palette_lookup.h"

#include <cstring>

void LookUpRow(const std::uint8_t* indices, std::size_t count, const PixelTable& table,
               std::uint32_t* pixels) {
    // Told apart from the table, the loop runs at a pixel a cycle; otherwise every store could
    // change the table and the next lookup waits for it.
    const std::uint8_t* __restrict from = indices;
    const std::uint32_t* __restrict colours = table.data();
    std::uint32_t* __restrict to = pixels;
    for (std::size_t x = 0; x < count; ++x) {
        to[x] = colours[from[x]];
    }
}

void LookUpPicture(const std::uint8_t* indices, std::size_t indexPitch, std::size_t width,
                   std::size_t height, const PixelTable& table, std::uint8_t* pixels,
                   std::size_t pixelPitch) {
    for (std::size_t y = 0; y < height; ++y) {
        LookUpRow(indices + y * indexPitch, width, table,
                  reinterpret_cast<std::uint32_t*>(pixels + y * pixelPitch));
    }
}

void LookUpRowReference(const std::uint8_t* indices, std::size_t count, const PixelTable& table,
                        std::uint32_t* pixels) {
    for (std::size_t x = 0; x < count; ++x) {
        pixels[x] = table[indices[x]];
    }
}
