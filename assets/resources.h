// The program's bitmap resources, found by number. Each is handed over as Windows hands over an
// RT_BITMAP resource: the DIB (info header, colour table, bits) without the 14-byte file header.
#pragma once

#include <cstdint>
#include <span>

enum BitmapResourceNumber : int {
    IDB_PALETTE = 103,
    IDB_BACK = 105,
    IDB_FLOSKETS = 108,
    IDB_SPRITES = 110,
    IDB_VERT = 111,
    IDB_FONT = 112,
};

// Empty when the program has no such resource.
std::span<const std::uint8_t> FindBitmapResource(int number);
