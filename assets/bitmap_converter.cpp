/*
 * Unpacks 1-bit and 4-bit bitmap rows into one byte per pixel, each byte a palette index. Both
 * expanders check the input length, allocate the result, then read the stored rows from last to
 * first while writing straight through the output, which turns the picture upright. The caller
 * owns the returned buffer; null means short input or no memory.
 */
#include "assets/bitmap_converter.h"

#include <new>

namespace {

std::unique_ptr<std::uint8_t[]> AllocateZeroed(std::uint32_t width, std::uint32_t height) {
    // Widening before the multiplication keeps the product from wrapping at 32 bits where size_t
    // is larger. nothrow turns exhaustion into the null that callers test.
    return std::unique_ptr<std::uint8_t[]>(
        new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * height]());
}

} // namespace

std::unique_ptr<std::uint8_t[]> BitmapConverter::ExpandMono(std::span<const std::uint8_t> bits,
                                                            std::uint32_t width,
                                                            std::uint32_t height,
                                                            std::uint8_t zeroIndex,
                                                            std::uint8_t oneIndex) const {
    // Width must be a multiple of 8: 12 would give 1 byte and only 8 pixels a row, shifting every
    // later row in the output.
    const std::size_t rowBytes = width / 8;
    if (bits.size() < rowBytes * height) {
        return nullptr;
    }
    auto pixels = AllocateZeroed(width, height);
    if (!pixels) {
        return nullptr;
    }
    std::uint8_t* out = pixels.get();
    // The last stored row is the top of the picture.
    for (std::size_t row = height; row-- > 0;) {
        // For 16 x 2 pixels, rowBytes is 2, so reading starts at offset 2 and then goes to 0.
        const std::uint8_t* in = bits.data() + row * rowBytes;
        for (std::size_t byte = 0; byte < rowBytes; ++byte) {
            for (int bit = 7; bit >= 0; --bit) {
                *out++ = (in[byte] >> bit & 1) ? oneIndex : zeroIndex;
            }
        }
    }
    return pixels;
}

std::unique_ptr<std::uint8_t[]> BitmapConverter::ExpandNibbles(std::span<const std::uint8_t> bits,
                                                               std::uint32_t width,
                                                               std::uint32_t height,
                                                               std::uint8_t baseIndex,
                                                               std::uint8_t zeroIndex) const {
    const std::size_t rowBytes = width / 2;
    if (bits.size() < rowBytes * height) {
        return nullptr;
    }
    auto pixels = AllocateZeroed(width, height);
    if (!pixels) {
        return nullptr;
    }
    auto toIndex = [&](unsigned nibble) {
        // With baseIndex 16, nibble 3 becomes 19. The sum is cut to 8 bits, so a base above 240
        // can wrap round.
        return nibble == 0 ? zeroIndex : static_cast<std::uint8_t>(baseIndex + nibble);
    };
    std::uint8_t* out = pixels.get();
    for (std::size_t row = height; row-- > 0;) {
        const std::uint8_t* in = bits.data() + row * rowBytes;
        for (std::size_t byte = 0; byte < rowBytes; ++byte) {
            *out++ = toIndex(in[byte] >> 4u);
            *out++ = toIndex(in[byte] & 0x0Fu);
        }
    }
    return pixels;
}
