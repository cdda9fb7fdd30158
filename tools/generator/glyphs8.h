// The 8x8 glyphs of the scroller fonts, in the cell order of every glyph sheet: blank, A to Z,
// ".", "!", "?", "0" to "9".
#pragma once

#include <array>
#include <string_view>

inline constexpr int glyphCount = 40;

// Eight rows of eight characters per glyph, '#' for an inked pixel.
using Glyph8 = std::array<std::string_view, 8>;
const std::array<Glyph8, glyphCount>& Glyphs8();

// The cell of a character in a glyph sheet; 0 (blank) for anything without a glyph.
int GlyphCell(char c);
