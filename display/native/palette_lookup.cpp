#include "display/native/palette_lookup.h"

#include <bit>
#include <cstring>

void LookUpRow(const std::uint8_t* indices, std::size_t count, const PixelTable& table,
               std::uint32_t* pixels) {
    // Eight indices come in one load and leave as four 64-bit stores: the loop is bound by
    // loads and stores, and this halves both against the byte-by-byte loop, which GCC does not
    // vectorise (a table lookup is a gather).
    std::size_t x = 0;
    // The byte and pixel order below are those of a little-endian machine.
    for (; std::endian::native == std::endian::little && x + 8 <= count; x += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, indices + x, sizeof eight);
        std::uint64_t pairs[4];
        for (int pair = 0; pair < 4; ++pair) {
            const std::uint32_t low = table[(eight >> (16 * pair)) & 0xff];
            const std::uint32_t high = table[(eight >> (16 * pair + 8)) & 0xff];
            // Little-endian order puts the first pixel in the low half.
            pairs[pair] = std::uint64_t{low} | std::uint64_t{high} << 32;
        }
        std::memcpy(pixels + x, pairs, sizeof pairs);
    }
    for (; x < count; ++x) {
        pixels[x] = table[indices[x]];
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
