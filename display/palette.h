// The 256 colours a display shows its palette indices in, as DirectDraw's palette entries hold
// them. Which colours the demo uses is the assets' business (assets/palette.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

using Palette = std::array<PaletteEntry, 256>;

// The colours as red, green, blue bytes, entry after entry, without the flags: how a palette
// file holds them, and how the web page and its screenshot encoder hand them over.
using PaletteBytes = std::array<std::uint8_t, 256 * 3>;

inline PaletteBytes BytesOfPalette(const Palette& palette) {
    PaletteBytes bytes{};
    for (std::size_t entry = 0; entry < palette.size(); ++entry) {
        bytes[entry * 3] = palette[entry].red;
        bytes[entry * 3 + 1] = palette[entry].green;
        bytes[entry * 3 + 2] = palette[entry].blue;
    }
    return bytes;
}

inline Palette PaletteOfBytes(const std::uint8_t* bytes) {
    Palette palette{};
    for (std::size_t entry = 0; entry < palette.size(); ++entry) {
        palette[entry].red = bytes[entry * 3];
        palette[entry].green = bytes[entry * 3 + 1];
        palette[entry].blue = bytes[entry * 3 + 2];
    }
    return palette;
}
