/*
 * Checks ColorFill's rectangle handling by filling a patterned surface and comparing pixels
 * afterwards: a bad rectangle is refused whole rather than clipped, a null one means the entire
 * surface, and a valid one changes nothing outside itself.
 */
#include <gtest/gtest.h>

#include "display/drawing_operations.h"
#include "test_surfaces.h"

namespace {

TEST(ColorFill, InvalidRectanglesDrawNothing) {
    // Negative edges, empty and reversed extents, and edges one past the surface; the last one
    // lies wholly outside.
    const Rect badRects[] = {
        {-1, 0, 10, 10}, {0, -1, 10, 10}, {5, 0, 5, 10},    {0, 5, 10, 5},
        {9, 0, 4, 10},   {0, 0, 321, 8},  {0, 0, 320, 201}, {320, 0, 321, 1},
    };
    IndexedSurface surface = MakeSurface(320, 200);
    FillPattern(surface, 1);
    // One snapshot serves all the rectangles, because each refused call must leave the surface as
    // it was.
    const auto before = Snapshot(surface);
    for (const Rect& rect : badRects) {
        SCOPED_TRACE(testing::Message()
                     << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom);
        EXPECT_EQ(ColorFill(surface, &rect, 9), statusInvalidRect);
        EXPECT_EQ(Snapshot(surface), before);
    }
}

TEST(ColorFill, NullRectFillsTheWholeSurfaceAndNoPadding) {
    IndexedSurface surface = MakeSurface(16, 200, 16);
    FillPattern(surface, 2);
    ASSERT_EQ(ColorFill(surface, nullptr, 0), statusOk);
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            ASSERT_EQ(At(surface, x, y), 0) << x << "," << y;
        }
    }
    EXPECT_TRUE(PaddingIntact(surface));
}

TEST(ColorFill, RectFillsOnlyItsPixels) {
    IndexedSurface surface = MakeSurface(320, 200);
    FillPattern(surface, 3);
    const auto before = Snapshot(surface);
    // Right and bottom are exclusive, so 320 and 200 are still valid here, and the fill covers 20
    // * 10 pixels up to (319, 199).
    const Rect rect{300, 190, 320, 200};
    ASSERT_EQ(ColorFill(surface, &rect, 42), statusOk);
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            const bool inside =
                x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            ASSERT_EQ(At(surface, x, y), inside ? 42 : SnapshotAt(before, surface, x, y))
                << x << "," << y;
        }
    }
    // The rectangle touches the right edge, where a row written too long would run into the
    // padding.
    EXPECT_TRUE(PaddingIntact(surface));
}

} // namespace
