// The vertical text scroller: verticalText rises through a 16x200 column, one pixel row a frame,
// and the column is shown six times across the frame.
#pragma once

#include <cstdint>

#include "demo/vertical_scroller_state.h"
#include "display/indexed_surface.h"

extern VerticalScrollerState verticalScrollerState;

// The screen x of the six copies of the column: three at the left, three mirrored at the right.
inline constexpr std::int32_t verticalColumnX[6] = {0, 32, 64, 240, 272, 304};

// One frame with the 16x16 glyph sheet (verticalFont): feeds one glyph row into row 199 of
// verticalScrollResizeBuffer, shifts the column up one row and copies it keyed six times.
void VerticalScroller(const IndexedSurface& sheet);
