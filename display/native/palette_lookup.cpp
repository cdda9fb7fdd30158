#include "display/native/palette_lookup.h"

#include <cstring>

namespace {

// The two indices at bytes as a key, in whatever byte order the machine has: the table is made
// with the same order, so neither depends on it.
std::uint16_t PairKey(const std::uint8_t* bytes) {
    std::uint16_t key = 0;
    std::memcpy(&key, bytes, sizeof key);
    return key;
}

} // namespace

void PaletteLookup::Prepare(const PixelTable& colours) {
    if (!pairs_.empty() && colours == colours_) {
        return;
    }
    colours_ = colours;
    pairs_.resize(std::size_t{1} << 16);
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const std::uint8_t indices[2] = {static_cast<std::uint8_t>(first),
                                             static_cast<std::uint8_t>(second)};
            const std::uint32_t pixels[2] = {colours[first], colours[second]};
            std::memcpy(&pairs_[PairKey(indices)], pixels, sizeof pixels);
        }
    }
}

void PaletteLookup::LookUpRow(const std::uint8_t* indices, std::size_t count,
                              std::uint32_t* pixels) const {
    // Told apart from the table, the loads of one pair need not wait for the stores of the last.
    const std::uint64_t* __restrict pairs = pairs_.data();
    const std::uint8_t* __restrict from = indices;
    std::uint32_t* __restrict to = pixels;
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const std::uint64_t p0 = pairs[PairKey(from + x)];
        const std::uint64_t p1 = pairs[PairKey(from + x + 2)];
        const std::uint64_t p2 = pairs[PairKey(from + x + 4)];
        const std::uint64_t p3 = pairs[PairKey(from + x + 6)];
        std::memcpy(to + x, &p0, sizeof p0);
        std::memcpy(to + x + 2, &p1, sizeof p1);
        std::memcpy(to + x + 4, &p2, sizeof p2);
        std::memcpy(to + x + 6, &p3, sizeof p3);
    }
    for (; x < count; ++x) {
        to[x] = colours_[from[x]];
    }
}

void PaletteLookup::LookUpPicture(const std::uint8_t* indices, std::size_t indexPitch,
                                  std::size_t width, std::size_t height, std::uint8_t* pixels,
                                  std::size_t pixelPitch) const {
    for (std::size_t y = 0; y < height; ++y) {
        LookUpRow(indices + y * indexPitch, width,
                  reinterpret_cast<std::uint32_t*>(pixels + y * pixelPitch));
    }
}

void LookUpRowReference(const std::uint8_t* indices, std::size_t count, const PixelTable& table,
                        std::uint32_t* pixels) {
    for (std::size_t x = 0; x < count; ++x) {
        pixels[x] = table[indices[x]];
    }
}
