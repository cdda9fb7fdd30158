// The demo's 256 palette colours. Every layer paints with fixed indices; the colours come from
// the colour table of bitmap resource IDB_PALETTE.
#pragma once

#include <string>
#include <utility>

#include "assets/resource_ids.h"
#include "display/palette.h"

inline constexpr int paletteResource = IDB_PALETTE;

// Where the colours come from: one of the program's bitmap resources, or a bitmap file.
struct PaletteSource {
    int resource = 0;
    std::string filePath;

    static PaletteSource FromResource(int number) { return {number, {}}; }
    static PaletteSource FromFile(std::string path) { return {0, std::move(path)}; }
};

// The 3-3-2 colour cube, overwritten by as many colour-table entries as the source declares.
Palette LoadPalette(const PaletteSource& source);
