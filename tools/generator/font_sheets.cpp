#include "font_sheets.h"

#include <array>

#include "glyphs16.h"
#include "glyphs8.h"

namespace {

// Shade of each glyph row, 1 the brightest: the letters fade from a white top edge to a deep
// bottom. Shade 3 is skipped so the first rows stand apart from the rest; row 7 only ever holds
// the tip of the Q's tail.
constexpr std::array<std::uint8_t, 8> rowShade{1, 2, 2, 4, 5, 6, 7, 7};

// The cells' sides in the canvas's coordinates.
constexpr int side8 = static_cast<int>(fontCellSize);
constexpr int side16 = static_cast<int>(verticalFontCellSize);

void Blit(Canvas& target, const Canvas& cell, int left) {
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            target.Set(left + x, y, cell.Get(x, y));
        }
    }
}

} // namespace

Canvas MakeFontSheet8() {
    Canvas sheet(glyphSheetWidth, fontCellSize);
    for (int cell = 0; cell < glyphCount; ++cell) {
        const Glyph8& glyph = Glyphs8()[static_cast<std::size_t>(cell)];
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (glyph[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
                    sheet.Set(cell * side8 + x, y, rowShade[static_cast<std::size_t>(y)]);
                }
            }
        }
    }
    return sheet;
}

Canvas MakeFontSheet16() {
    Canvas sheet(verticalSheetWidth, verticalFontCellSize);
    for (int cell = 0; cell < glyphCount; ++cell) {
        Blit(sheet, Glyph16(cell), cell * side16);
    }
    return sheet;
}

Canvas MakeSpriteStrip() {
    Canvas strip(letterStripWidth, verticalFontCellSize);
    for (std::size_t k = 0; k < spriteWord.size(); ++k) {
        Blit(strip, Glyph16(GlyphCell(spriteWord[k])), static_cast<int>(k) * side16);
    }
    return strip;
}
