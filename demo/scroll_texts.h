// The four scroll texts, the cursor that walks through a text one glyph at a time, and the
// lookups from a character to its cell in a glyph sheet.
//
// Every glyph sheet is one row of 40 cells: 0 blank, 1-26 "A"-"Z", 27 ".", 28 "!", 29 "?",
// 30-39 "0"-"9". The 16-pixel sheet leaves the digit cells blank.
#pragma once

#include <cstddef>
#include <cstdint>

// Lengths without the terminator. The scrollers' timing depends on them, so they are checked
// against the literals at compile time.
inline constexpr std::size_t topTextLength = 580;
inline constexpr std::size_t secondTextLength = 414;
inline constexpr std::size_t bigTextLength = 62;
inline constexpr std::size_t verticalTextLength = 160;

extern const char topText[topTextLength + 1];
extern const char secondText[secondTextLength + 1];
extern const char bigText[bigTextLength + 1];
extern const char verticalText[verticalTextLength + 1];

struct TextCursor {
    const char* start = nullptr;
    // The character the next NextChar returns; never the terminator.
    const char* position = nullptr;
};

// Returns the character at the cursor and moves on, wrapping to the start before the terminator
// is reached, so a text of n characters repeats every n calls.
char NextChar(TextCursor& cursor);

// x of the character's cell in a sheet of 8-pixel cells; characters without a glyph give the
// blank cell.
std::int32_t GlyphOffset8(char character);

// The same for the sheet of 16-pixel cells.
std::int32_t GlyphOffset16(char character);
