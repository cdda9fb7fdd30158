#include "demo/horizontal_scroller.h"

#include "display/drawing_operations.h"
#include "display/surface_set.h"

namespace {

// The strips of the top and second scrollers and the big band are as wide as the screen.
constexpr std::int32_t width = screenRect.right;

} // namespace

// The rectangles keep the screen's long-standing quirks: the top strip's column
// 318 and the second strip's column 317 are filled from column 319, which nothing writes, so
// they stay transparent, and the second strip's column 318 repeats the newest glyph column.
// Only rows 0-6 of a strip are used.
HorizontalScroller topScroller{
    .text = topText,
    .strip = &scrollBuffer,
    .columnsPerFrame = 1,
    .entryRect = {width - 2, 0, width - 1, 7},
    .shiftSource = {1, 0, width, 7},
    .shiftDestination = {0, 0, width - 1, 7},
    .stretchTarget = nullptr,
    .outputSource = &scrollBuffer,
    .outputRect = {0, 0, width - 1, 7},
    .outputY = 7,
    .state = {.cursor = {topText, topText}},
};

HorizontalScroller secondScroller{
    .text = secondText,
    .strip = &scrollBuffer2,
    .columnsPerFrame = 2,
    .entryRect = {width - 3, 0, width - 1, 7},
    .shiftSource = {2, 0, width, 7},
    .shiftDestination = {0, 0, width - 2, 7},
    .stretchTarget = nullptr,
    .outputSource = &scrollBuffer2,
    .outputRect = {0, 0, width - 1, 7},
    .outputY = 24,
    .state = {.cursor = {secondText, secondText}},
};

// Only the first 40 columns of its strip are used; the stretch reads 38 of them, so a new column
// reaches the band one frame after it enters.
HorizontalScroller bigScroller{
    .text = bigText,
    .strip = &scrollBuffer3,
    .columnsPerFrame = 1,
    .entryRect = {39, 0, 40, 7},
    .shiftSource = {1, 0, 40, 7},
    .shiftDestination = {0, 0, 39, 7},
    .stretchTarget = &scrollResizeBuffer,
    .outputSource = &scrollResizeBuffer,
    .outputRect = {0, 0, width, 50},
    .outputY = 150,
    .state = {.cursor = {bigText, bigText}},
};

namespace {

constexpr std::int32_t glyphWidth = 8;
constexpr std::int32_t glyphRows = 7;
constexpr Rect stretchSource{0, 0, 38, glyphRows};

} // namespace

void HorizontalScroller::Draw(const IndexedSurface& sheet) {
    auto& [cursor, glyphX, subStep] = state;
    if (subStep == 0) {
        glyphX = GlyphOffset8(NextChar(cursor));
    }
    const Rect glyphColumns{glyphX + subStep, 0, glyphX + subStep + columnsPerFrame, glyphRows};
    RectCopy(*strip, entryRect, sheet, glyphColumns);
    RectCopy(*strip, shiftDestination, *strip, shiftSource);
    if (stretchTarget != nullptr) {
        RectCopy(*stretchTarget, stretchTarget->Bounds(), *strip, stretchSource);
    }
    FastCopy(tempBackBuffer, 0, outputY, *outputSource, outputRect, true);
    subStep += columnsPerFrame;
    if (subStep == glyphWidth) {
        subStep = 0;
    }
}
