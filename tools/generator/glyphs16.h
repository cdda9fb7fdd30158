// The 16x16 glyphs of the vertical scroller and the letter sprites, in the same cell order as
// the 8x8 glyphs. Digits have no 16x16 glyph: the vertical text holds none.
#pragma once

#include "canvas.h"

// A 16x16 canvas of 0 and 1 for cell 0 to 29; cells 30 to 39 are blank.
Canvas Glyph16(int cell);
