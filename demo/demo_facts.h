// The facts about the demo that its code and the generator of its assets share: the screen it
// was made for, its frame rate, the sizes of its artworks and glyph sheets, the rule that finds a
// character's glyph, and the name of its module. The generator reads this header and nothing
// else of the demo, so it includes nothing but the standard library.
#pragma once

#include <cstdint>

// The 320x200 mode the demo was made for, and its 70 Hz refresh: one frame per refresh.
inline constexpr std::uint32_t screenWidth = 320;
inline constexpr std::uint32_t screenHeight = 200;
inline constexpr int demoFramesPerSecond = 70;

// The two artworks (the background and the overlay) are twice the screen each way, so that the
// pans can move over them.
inline constexpr std::uint32_t artworkWidth = 2 * screenWidth;
inline constexpr std::uint32_t artworkHeight = 2 * screenHeight;

// A glyph sheet holds one cell per glyph side by side, in the order: blank, A to Z, ".", "!",
// "?", 0 to 9. The scrollers' cells are 8x8, the vertical scroller's 16x16.
inline constexpr int glyphCount = 40;
inline constexpr std::uint32_t fontCellSize = 8;
inline constexpr std::uint32_t verticalFontCellSize = 16;
inline constexpr std::uint32_t glyphSheetWidth = glyphCount * fontCellSize;
inline constexpr std::uint32_t verticalSheetWidth = glyphCount * verticalFontCellSize;

// The letters that fly along the path: twelve cells of the vertical scroller's size side by side.
inline constexpr int letterCount = 12;
inline constexpr std::uint32_t letterStripWidth = letterCount * verticalFontCellSize;

// The cell of a character in a glyph sheet; 0 (blank) for anything without a glyph. The byte is
// compared as a signed one, as the lookup always has been, so bytes of 128 and above fall into
// the blank cell whatever the signedness of char.
constexpr int GlyphCell(char character) {
    const int code = static_cast<signed char>(character);
    if (code >= 'A' && code <= 'Z') {
        return code - 'A' + 1;
    }
    if (code >= '0' && code <= '9') {
        return code - '0' + 30;
    }
    switch (code) {
    case '.':
        return 27;
    case '!':
        return 28;
    case '?':
        return 29;
    default:
        return 0;
    }
}

// The module the demo plays, looked for in the working folder.
inline constexpr const char* moduleFileName = "vobbel.mod";
