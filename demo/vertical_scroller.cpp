#include "demo/vertical_scroller.h"

#include "display/drawing_operations.h"
#include "display/surface_set.h"

VerticalScrollerState verticalScrollerState;

namespace {

constexpr auto glyphSize = static_cast<std::int32_t>(verticalFontCellSize);
constexpr std::int32_t columnHeight = screenRect.bottom;
constexpr Rect columnRect{0, 0, glyphSize, columnHeight};
// The shift stops at row 198, so row 199 keeps the row just entered: the two bottom rows always
// match, while the text above has no gap and no doubled row.
constexpr Rect shiftSource{0, 1, glyphSize, columnHeight};

} // namespace

void VerticalScroller(const IndexedSurface& sheet) {
    VerticalScrollerState& state = verticalScrollerState;
    if (state.subStep == 0) {
        state.glyphX = GlyphOffset16(NextChar(state.cursor));
    }
    const Rect glyphRow{state.glyphX, state.subStep, state.glyphX + glyphSize, state.subStep + 1};
    FastCopy(verticalScrollResizeBuffer, 0, columnHeight - 1, sheet, glyphRow, false);
    FastCopy(verticalScrollResizeBuffer, 0, 0, verticalScrollResizeBuffer, shiftSource, false);
    for (const std::int32_t x : verticalColumnX) {
        FastCopy(tempBackBuffer, x, 0, verticalScrollResizeBuffer, columnRect, true);
    }
    ++state.subStep;
    if (state.subStep == glyphSize) {
        state.subStep = 0;
    }
}
