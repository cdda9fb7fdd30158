// The glyph sheets and the letter strip, laid out as the loaders expect them.
#pragma once

#include <string_view>

#include "canvas.h"

// 320x8, 4 bits: forty 8x8 cells whose pixels carry the shade of their row.
Canvas MakeFontSheet8();

// 640x16, 1 bit: forty 16x16 cells, the digit cells blank.
Canvas MakeFontSheet16();

// The twelve letters that travel along the letter path, cell k at x = 16k.
inline constexpr std::string_view spriteWord = "VORNIX DEMO!";

// 192x16, 1 bit.
Canvas MakeSpriteStrip();
