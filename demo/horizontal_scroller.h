// One-line text scrollers that move their text right to left. Each instance feeds the next one
// or two pixel columns of the current glyph into the right end of its strip, shifts the strip
// left by as many columns and copies it keyed into tempBackBuffer, so a glyph is read from its
// sheet one column at a time and never redrawn whole.
#pragma once

#include <cstdint>

#include "demo/horizontal_scroller_state.h"
#include "display/indexed_surface.h"
#include "display/rect.h"

struct HorizontalScroller {
    // Fixed for the instance.
    const char* text;
    IndexedSurface* strip;
    // 1 or 2; subStep steps through the glyph's 8 columns by it.
    std::int32_t columnsPerFrame;
    Rect entryRect;
    Rect shiftSource;
    Rect shiftDestination;
    // Only the big scroller stretches its strip into stretchTarget before the output copy.
    IndexedSurface* stretchTarget;
    const IndexedSurface* outputSource;
    Rect outputRect;
    std::int32_t outputY;

    HorizontalScrollerState state;

    // One frame of the scroller with its glyph sheet (40 cells of 8x8).
    void Draw(const IndexedSurface& sheet);
    // The state it starts from: the cursor at the start of its text.
    HorizontalScrollerState StartState() const { return {.cursor = {text, text}}; }
};

// Rows 7-13, one column a frame; switched on after frame 1500.
extern HorizontalScroller topScroller;
// Rows 24-30, two columns a frame; switched on after frame 350.
extern HorizontalScroller secondScroller;
// 38 strip columns stretched into rows 150-199; switched on after frame 2000.
extern HorizontalScroller bigScroller;
