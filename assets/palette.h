// The demo's 256 palette colours. Every layer paints with fixed indices; the colours come from
// the colour table of bitmap resource 103.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

using Palette = std::array<PaletteEntry, 256>;

inline constexpr int paletteResource = 103;

// Where the colours come from: one of the program's bitmap resources, or a bitmap file.
struct PaletteSource {
    int resource = 0;
    std::string filePath;

    static PaletteSource FromResource(int number) { return {number, {}}; }
    static PaletteSource FromFile(std::string path) { return {0, std::move(path)}; }
};

// The 3-3-2 colour cube, overwritten by as many colour-table entries as the source declares.
Palette LoadPalette(const PaletteSource& source);
