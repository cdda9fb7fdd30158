/*
 * Checks FastCopy, which copies a rectangle of palette indices to a place in another surface or in
 * the same one, and in keyed mode leaves the destination alone wherever the source index is 0. The
 * tests make surfaces, copy, and then work out pixel by pixel what the destination should hold.
 * Where the destination held something that matters, a snapshot taken before the copy supplies the
 * old values. Most of the cases sit on an edge: rectangles that just fit or just miss, widths
 * around the copy's block sizes, and overlaps in different directions.
 */
#include <gtest/gtest.h>

#include "display/drawing_operations.h"
#include "test_surfaces.h"

namespace {

struct BadFastCopy {
    const char* name;
    // Right and bottom are exclusive: 32 would still fit the source, so the table uses 33 to step
    // just outside.
    Rect srcRect;
    // The last x at which a 16-pixel cell fits 320 columns is 304, so 305 ends one pixel too far.
    // For 0x7FFFFFF8, adding 16 passes the int32 maximum; a bounds check on a wrapped sum would
    // see a negative right edge and let the copy through.
    std::int32_t x;
    std::int32_t y;
};

// The source is 32x32 and the destination 320x200.
const BadFastCopy badFastCopies[] = {
    {"negative source left", {-1, 0, 16, 16}, 0, 0},
    {"negative source top", {0, -1, 16, 16}, 0, 0},
    {"empty source", {4, 4, 4, 20}, 0, 0},
    {"inverted source", {20, 4, 4, 20}, 0, 0},
    {"source past right edge", {20, 0, 33, 16}, 0, 0},
    {"source past bottom edge", {0, 20, 16, 33}, 0, 0},
    {"negative destination x", {0, 0, 16, 16}, -1, 0},
    {"negative destination y", {0, 0, 16, 16}, 0, -1},
    {"destination past right edge", {0, 0, 16, 16}, 305, 0},
    {"cell to y = 190 on 200 rows", {0, 0, 16, 16}, 100, 190},
    {"destination overflowing int32", {0, 0, 16, 16}, 0x7FFFFFF8, 0},
};

TEST(FastCopy, InvalidRectanglesDrawNothing) {
    IndexedSurface src = MakeSurface(32, 32);
    FillPattern(src, 1);
    IndexedSurface dest = MakeSurface(320, 200);
    FillPattern(dest, 2);
    // Taken once for the whole table, so a case that draws also fails the comparisons after it.
    // Look at the first trace reported.
    const auto before = Snapshot(dest);
    for (const BadFastCopy& bad : badFastCopies) {
        for (const bool keyed : {false, true}) {
            SCOPED_TRACE(testing::Message() << bad.name << (keyed ? ", keyed" : ", opaque"));
            EXPECT_EQ(FastCopy(dest, bad.x, bad.y, src, bad.srcRect, keyed), statusInvalidRect);
            EXPECT_EQ(Snapshot(dest), before);
        }
    }
}

TEST(FastCopy, CellThatJustFitsIsDrawnWhole) {
    IndexedSurface src = MakeSurface(192, 16);
    FillPattern(src, 3);
    IndexedSurface dest = MakeSurface(320, 200);
    const Rect cell{32, 0, 48, 16};
    // 304 + 16 = 320 and 184 + 16 = 200: edges equal to the surface's size must be accepted.
    ASSERT_EQ(FastCopy(dest, 304, 184, src, cell, true), statusOk);
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            // Equality holds even though the copy is keyed, because the destination was never
            // filled: a skipped index 0 leaves a 0 behind.
            ASSERT_EQ(At(dest, 304 + x, 184 + y), At(src, 32 + x, y)) << x << "," << y;
        }
    }
    // The cell's right and bottom edges are the surface's own, so only the pixels to its left and
    // above it can be read back as neighbours.
    EXPECT_EQ(At(dest, 303, 184), 0);
    EXPECT_EQ(At(dest, 304, 183), 0);
    EXPECT_TRUE(PaddingIntact(dest));
}

TEST(FastCopy, KeyedCopySkipsIndexZeroAndOpaqueCopyWritesIt) {
    IndexedSurface src = MakeSurface(64, 40);
    FillPattern(src, 4, 2);
    IndexedSurface dest = MakeSurface(320, 200);
    FillPattern(dest, 5);
    const auto before = Snapshot(dest);
    const Rect srcRect{3, 2, 61, 39};

    // The keyed copy has to come first. It needs the old pattern under the skipped pixels, and the
    // opaque copy to the same place then overwrites it with zeros.
    ASSERT_EQ(FastCopy(dest, 10, 20, src, srcRect, true), statusOk);
    for (std::int32_t y = 0; y < srcRect.Height(); ++y) {
        for (std::int32_t x = 0; x < srcRect.Width(); ++x) {
            const std::uint8_t pixel = At(src, srcRect.left + x, srcRect.top + y);
            const std::uint8_t expected =
                pixel == 0 ? SnapshotAt(before, dest, 10 + x, 20 + y) : pixel;
            ASSERT_EQ(At(dest, 10 + x, 20 + y), expected) << x << "," << y;
        }
    }

    ASSERT_EQ(FastCopy(dest, 10, 20, src, srcRect, false), statusOk);
    for (std::int32_t y = 0; y < srcRect.Height(); ++y) {
        for (std::int32_t x = 0; x < srcRect.Width(); ++x) {
            ASSERT_EQ(At(dest, 10 + x, 20 + y), At(src, srcRect.left + x, srcRect.top + y));
        }
    }
    // The rectangle is 58x37, so it covers columns 10 to 67 and rows 20 to 56. These two pixels
    // lie just left of its first row and just right of its last.
    EXPECT_EQ(At(dest, 9, 20), SnapshotAt(before, dest, 9, 20));
    EXPECT_EQ(At(dest, 68, 56), SnapshotAt(before, dest, 68, 56));
    EXPECT_TRUE(PaddingIntact(dest));
}

TEST(FastCopy, AllZeroSourceKeyedLeavesDestinationAndOpaqueBlacksIt) {
    // Left unfilled on purpose: the test relies on a new surface holding index 0 throughout.
    IndexedSurface src = MakeSurface(16, 16);
    IndexedSurface dest = MakeSurface(320, 200);
    FillPattern(dest, 6);
    const auto before = Snapshot(dest);
    ASSERT_EQ(FastCopy(dest, 50, 60, src, src.Bounds(), true), statusOk);
    EXPECT_EQ(Snapshot(dest), before);

    ASSERT_EQ(FastCopy(dest, 50, 60, src, src.Bounds(), false), statusOk);
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            ASSERT_EQ(At(dest, 50 + x, 60 + y), 0);
        }
    }
    EXPECT_TRUE(PaddingIntact(dest));
}

// A copy between two surfaces works in blocks: keyed in blocks of 64 and 16 pixels with a
// per-pixel tail (a 16-pixel row as one block), opaque in blocks of 64 bytes ending with one
// that overlaps the block before it. Every width around the block sizes, at odd offsets and
// pitches, must give what the per-pixel rule gives.
TEST(FastCopy, CopyOfEveryBlockAndTailWidthMatchesThePerPixelRule) {
    // In keyed mode 81 is 64 + 16 + 1 and so takes every kind of step, while 79 is 64 with a tail
    // of 15. In opaque mode 65 needs a second block that starts at byte 1.
    const std::int32_t widths[] = {1,  7,  15, 16, 17,  31,  63,  64,
                                   65, 79, 80, 81, 127, 129, 319, 320};
    IndexedSurface src = MakeSurface(640, 40, 3);
    FillPattern(src, 9, 3);
    for (const bool keyed : {true, false}) {
        for (const std::int32_t width : widths) {
            for (const std::int32_t left : {0, 1, 5, 320 - width}) {
                SCOPED_TRACE(testing::Message() << (keyed ? "keyed" : "opaque") << ", width "
                                                << width << " from x " << left);
                IndexedSurface dest = MakeSurface(330, 50, 7);
                FillPattern(dest, 10);
                const auto before = Snapshot(dest);
                const Rect srcRect{left, 3, left + width, 37};
                // Ends the copy zero to three pixels before the right edge, so the target's
                // alignment varies and an overrun soon reaches the padding. Width 65 from x 5
                // gives 330 - 65 - 1 = 264, ending at 329.
                const std::int32_t x = 330 - width - left % 4;
                ASSERT_EQ(FastCopy(dest, x, 9, src, srcRect, keyed), statusOk);
                // Goes over the whole destination, not just the rectangle, so a stray write
                // anywhere in it is caught.
                for (std::int32_t y = 0; y < 50; ++y) {
                    for (std::int32_t dx = 0; dx < 330; ++dx) {
                        std::uint8_t expected = SnapshotAt(before, dest, dx, y);
                        // Maps a destination pixel back to its source. With x = 264 and left = 5,
                        // column 264 gives 5 and column 0 gives -259, which is why the range is
                        // tested before the source is read.
                        const std::int32_t sx = dx - x + srcRect.left;
                        const std::int32_t sy = y - 9 + srcRect.top;
                        if (sx >= srcRect.left && sx < srcRect.right && sy >= srcRect.top &&
                            sy < srcRect.bottom && (!keyed || At(src, sx, sy) != 0)) {
                            expected = At(src, sx, sy);
                        }
                        ASSERT_EQ(At(dest, dx, y), expected) << dx << "," << y;
                    }
                }
                ASSERT_TRUE(PaddingIntact(dest));
            }
        }
    }
}

struct OverlapCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    Rect srcRect;
    std::int32_t x;
    std::int32_t y;
};

// The directions call for different copying orders. Moving a column one row down from the top
// would copy row 0 into row 1 and then that same row into row 2; moving it up from the bottom
// would smear likewise.
const OverlapCase overlapCases[] = {
    {"strip one pixel left", 320, 8, {1, 0, 320, 8}, 0, 0},
    {"strip one pixel right", 320, 8, {0, 0, 319, 8}, 1, 0},
    {"column one row up", 16, 200, {0, 1, 16, 200}, 0, 0},
    {"column one row down", 16, 200, {0, 0, 16, 199}, 0, 1},
    {"block down and right", 64, 64, {2, 3, 50, 60}, 7, 4},
    {"block up and right", 64, 64, {2, 3, 50, 60}, 9, 1},
    {"block down and left", 64, 64, {9, 3, 60, 50}, 1, 10},
    {"block onto itself", 64, 64, {5, 5, 40, 40}, 5, 5},
};

// Within one surface the copy must read as if the whole source had been taken first: the
// result is compared with the copy computed from a snapshot taken before it.
TEST(FastCopy, OverlappingCopyWithinOneSurfaceDoesNotSmear) {
    for (const OverlapCase& overlap : overlapCases) {
        for (const bool keyed : {false, true}) {
            SCOPED_TRACE(testing::Message() << overlap.name << (keyed ? ", keyed" : ", opaque"));
            IndexedSurface surface = MakeSurface(overlap.width, overlap.height);
            FillPattern(surface, 7, keyed ? 3 : 0);
            const auto before = Snapshot(surface);
            const Rect& r = overlap.srcRect;
            ASSERT_EQ(FastCopy(surface, overlap.x, overlap.y, surface, r, keyed), statusOk);
            for (std::int32_t y = 0; y < static_cast<std::int32_t>(overlap.height); ++y) {
                for (std::int32_t x = 0; x < static_cast<std::int32_t>(overlap.width); ++x) {
                    std::uint8_t expected = SnapshotAt(before, surface, x, y);
                    const std::int32_t sx = x - overlap.x + r.left;
                    const std::int32_t sy = y - overlap.y + r.top;
                    if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom) {
                        // Read from the snapshot, since the copy may already have overwritten this
                        // source pixel in the surface. For the strip moved right, column 5 expects
                        // old column 4, and column 0 maps to -1 and keeps its value.
                        const std::uint8_t pixel = SnapshotAt(before, surface, sx, sy);
                        expected = keyed && pixel == 0 ? expected : pixel;
                    }
                    ASSERT_EQ(At(surface, x, y), expected) << x << "," << y;
                }
            }
            EXPECT_TRUE(PaddingIntact(surface));
        }
    }
}

// Both surfaces are 320 pixels wide and copied whole, which invites treating them as one run of
// bytes. With different pitches, that or using one pitch for both sides would shift every row
// after the first.
TEST(FastCopy, HonoursDifferentPitchesOnBothSides) {
    IndexedSurface src = MakeSurface(320, 200, 12);
    FillPattern(src, 8);
    IndexedSurface dest = MakeSurface(320, 200, 3);
    ASSERT_EQ(FastCopy(dest, 0, 0, src, src.Bounds(), false), statusOk);
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            ASSERT_EQ(At(dest, x, y), At(src, x, y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(PaddingIntact(dest));
    // The source is only read, so its padding must survive as well.
    EXPECT_TRUE(PaddingIntact(src));
}

} // namespace
