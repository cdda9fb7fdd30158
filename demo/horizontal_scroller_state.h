// What a horizontal scroller keeps from frame to frame, besides its strip's pixels.
#pragma once

#include <cstdint>

#include "demo/scroll_texts.h"

// A scroller starts with its cursor at the start of its text.
struct HorizontalScrollerState {
    TextCursor cursor;
    // x of the current glyph's cell in the 8-pixel sheet.
    std::int32_t glyphX = 0;
    // The glyph column that enters next; steps through the glyph's 8 columns by the scroller's
    // columns per frame.
    std::int32_t subStep = 0;
};
