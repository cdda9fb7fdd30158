// What the vertical scroller keeps from frame to frame, besides its column's pixels.
#pragma once

#include <cstdint>

#include "demo/scroll_texts.h"

struct VerticalScrollerState {
    TextCursor cursor{verticalText, verticalText};
    // x of the current glyph's cell in the 16-pixel sheet.
    std::int32_t glyphX = 0;
    // The glyph row, 0 to 15, that enters next.
    std::int32_t subStep = 0;
};
