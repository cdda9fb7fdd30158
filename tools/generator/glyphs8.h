// The 8x8 glyphs of the scroller fonts, in the cell order of every glyph sheet: blank, A to Z,
// ".", "!", "?", "0" to "9".
#pragma once

#include <array>
#include <string_view>

#include "demo/demo_facts.h"

// Eight rows of eight characters per glyph, '#' for an inked pixel.
using Glyph8 = std::array<std::string_view, 8>;
const std::array<Glyph8, glyphCount>& Glyphs8();
