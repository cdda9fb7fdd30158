// The glyph sheets and the letter strip, laid out as the loaders expect them.
#pragma once

#include <string_view>

#include "canvas.h"
#include "demo/demo_facts.h"

// 4 bits: the 8x8 cells whose pixels carry the shade of their row.
Canvas MakeFontSheet8();

// 1 bit: the 16x16 cells, the digit cells blank.
Canvas MakeFontSheet16();

// The letters that travel along the letter path, cell k at x = 16k.
inline constexpr std::string_view spriteWord = "VORNIX DEMO!";
static_assert(spriteWord.size() == letterCount);

// 1 bit.
Canvas MakeSpriteStrip();
