// The 256 colours a display shows its palette indices in, as DirectDraw's palette entries hold
// them. Which colours the demo uses is the assets' business (assets/palette.h).
#pragma once

#include <array>
#include <cstdint>

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

using Palette = std::array<PaletteEntry, 256>;
