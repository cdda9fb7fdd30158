#include <gtest/gtest.h>

#include <map>

#include "display/drawing_operations.h"
#include "test_surfaces.h"

namespace {

struct BadRectCopy {
    const char* name;
    Rect destRect;
    Rect srcRect;
};

// The source is 320x8 and the destination 320x50.
const BadRectCopy badRectCopies[] = {
    {"negative destination left", {-1, 0, 38, 7}, {0, 0, 38, 7}},
    {"negative destination top", {0, -1, 38, 7}, {0, 0, 38, 7}},
    {"empty destination", {0, 0, 0, 7}, {0, 0, 38, 7}},
    {"inverted destination", {0, 7, 38, 0}, {0, 0, 38, 7}},
    {"destination past right edge", {0, 0, 321, 50}, {0, 0, 38, 7}},
    {"destination past bottom edge", {0, 0, 320, 51}, {0, 0, 38, 7}},
    {"negative source left", {0, 0, 320, 50}, {-1, 0, 38, 7}},
    {"empty source", {0, 0, 320, 50}, {0, 3, 38, 3}},
    {"source past right edge", {0, 0, 320, 50}, {300, 0, 321, 7}},
    {"source past bottom edge", {0, 0, 320, 50}, {0, 0, 38, 9}},
};

TEST(RectCopy, InvalidRectanglesDrawNothing) {
    IndexedSurface src = MakeSurface(320, 8);
    FillPattern(src, 1);
    IndexedSurface dest = MakeSurface(320, 50);
    FillPattern(dest, 2);
    const auto before = Snapshot(dest);
    for (const BadRectCopy& bad : badRectCopies) {
        SCOPED_TRACE(bad.name);
        EXPECT_EQ(RectCopy(dest, bad.destRect, src, bad.srcRect), statusInvalidRect);
        EXPECT_EQ(Snapshot(dest), before);
    }
}

TEST(RectCopy, EqualSizesCopyExactlyIndexZeroIncluded) {
    IndexedSurface src = MakeSurface(640, 400);
    FillPattern(src, 3, 4);
    IndexedSurface dest = MakeSurface(320, 200);
    FillPattern(dest, 4);
    const Rect srcRect{17, 33, 337, 233};
    ASSERT_EQ(RectCopy(dest, dest.Bounds(), src, srcRect), statusOk);
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            ASSERT_EQ(At(dest, x, y), At(src, 17 + x, 33 + y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(PaddingIntact(dest));
}

TEST(RectCopy, EqualSizesWithinOneSurfaceReadTheSourceFirst) {
    IndexedSurface strip = MakeSurface(320, 8);
    FillPattern(strip, 5, 3);
    const auto before = Snapshot(strip);
    ASSERT_EQ(RectCopy(strip, {3, 1, 320, 8}, strip, {0, 0, 317, 7}), statusOk);
    for (std::int32_t y = 1; y < 8; ++y) {
        for (std::int32_t x = 3; x < 320; ++x) {
            ASSERT_EQ(At(strip, x, y), SnapshotAt(before, strip, x - 3, y - 1)) << x << "," << y;
        }
    }
}

// Run lengths of equal values along one line of the destination, keyed by value.
template <typename Read> std::map<std::uint8_t, int> RunLengths(int count, Read read) {
    std::map<std::uint8_t, int> runs;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t value = read(i);
        if (i > 0) {
            EXPECT_GE(value, read(i - 1)) << "samples must not go backwards at " << i;
        }
        ++runs[value];
    }
    return runs;
}

// The big scroller stretches 38x7 pixels of its strip into the 320x50 band: every destination
// pixel must be written, each source column 8 or 9 times and each source row 7 or 8 times.
TEST(RectCopy, StretchCoversEveryPixelWithEvenRuns) {
    IndexedSurface strip = MakeSurface(320, 8);
    IndexedSurface band = MakeSurface(320, 50);
    const Rect srcRect{1, 0, 39, 7};

    // Columns numbered 1 to 38, then rows numbered 1 to 7.
    for (const bool byColumn : {true, false}) {
        SCOPED_TRACE(byColumn ? "columns" : "rows");
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                At(strip, x, y) = static_cast<std::uint8_t>(byColumn ? x : y + 1);
            }
        }
        ColorFill(band, nullptr, paddingByte);
        ASSERT_EQ(RectCopy(band, band.Bounds(), strip, srcRect), statusOk);
        const int lines = byColumn ? 50 : 320;
        const int length = byColumn ? 320 : 50;
        for (int line = 0; line < lines; ++line) {
            const auto runs = RunLengths(
                length, [&](int i) { return byColumn ? At(band, i, line) : At(band, line, i); });
            ASSERT_EQ(runs.size(), byColumn ? 38u : 7u) << "line " << line;
            std::uint8_t expectedValue = 1;
            for (const auto& [value, run] : runs) {
                EXPECT_EQ(value, expectedValue++);
                if (byColumn) {
                    EXPECT_TRUE(run == 8 || run == 9) << "column " << int{value} << ": " << run;
                } else {
                    EXPECT_TRUE(run == 7 || run == 8) << "row " << int{value} << ": " << run;
                }
            }
        }
    }
    EXPECT_TRUE(PaddingIntact(band));
}

// DirectDraw's software stretch steps through the source in 16.16 fixed point with a truncated
// step, (38 << 16) / 320, which falls just short of 38/320: destination column 160 still takes
// source column 18 where exact arithmetic would give 19. Both builds must pick the same samples.
TEST(RectCopy, StretchSamplesLikeDirectDraw) {
    IndexedSurface strip = MakeSurface(320, 8);
    for (std::int32_t x = 0; x < 320; ++x) {
        At(strip, x, 0) = static_cast<std::uint8_t>(x);
    }
    IndexedSurface band = MakeSurface(320, 50);
    ASSERT_EQ(RectCopy(band, band.Bounds(), strip, {0, 0, 38, 7}), statusOk);
    EXPECT_EQ(At(band, 159, 0), 18);
    EXPECT_EQ(At(band, 160, 0), 18);
    EXPECT_EQ(At(band, 161, 0), 19);
    EXPECT_EQ(At(band, 319, 0), 37);
}

struct StretchCase {
    const char* name;
    Rect srcRect;  // on a 1200x20 source
    Rect destRect; // on a 1200x60 destination
};

// A widening stretch of at least 16 source pixels and at most 1024 destination pixels is made
// 16 pixels at a time from shuffled loads, the last block overlapping the one before; every
// other stretch takes one pixel at a time.
const StretchCase stretchCases[] = {
    {"the big scroller's band", {0, 0, 38, 7}, {0, 0, 320, 50}},
    {"16 pixels into 17", {3, 2, 19, 5}, {5, 1, 22, 9}},
    {"16 pixels into 16, taller", {0, 0, 16, 3}, {7, 0, 23, 10}},
    {"ending at the source's last column", {1163, 0, 1200, 20}, {1, 3, 334, 60}},
    {"20 pixels into 1024", {5, 1, 25, 6}, {176, 0, 1200, 13}},
    {"40 pixels into 1100", {0, 0, 40, 4}, {9, 2, 1109, 7}},
    {"15 pixels into 320", {0, 0, 15, 7}, {0, 0, 320, 50}},
    {"narrowing 320 into 37", {11, 0, 331, 20}, {2, 0, 39, 9}},
};

// Every stretch must take the samples of the 16.16 stepping in the header and touch nothing
// outside its destination rectangle.
TEST(RectCopy, StretchesOfEveryKindTakeTheSteppedSamples) {
    IndexedSurface src = MakeSurface(1200, 20, 3);
    FillPattern(src, 4);
    for (const StretchCase& stretch : stretchCases) {
        SCOPED_TRACE(stretch.name);
        IndexedSurface dest = MakeSurface(1200, 60, 7);
        FillPattern(dest, 9);
        const auto before = Snapshot(dest);
        const Rect& from = stretch.srcRect;
        const Rect& to = stretch.destRect;
        ASSERT_EQ(RectCopy(dest, to, src, from), statusOk);
        const auto xStep = (static_cast<std::uint64_t>(from.Width()) << 16) / to.Width();
        const auto yStep = (static_cast<std::uint64_t>(from.Height()) << 16) / to.Height();
        for (std::int32_t y = 0; y < 60; ++y) {
            for (std::int32_t x = 0; x < 1200; ++x) {
                std::uint8_t expected = SnapshotAt(before, dest, x, y);
                if (x >= to.left && x < to.right && y >= to.top && y < to.bottom) {
                    const auto sx = static_cast<std::int32_t>(((x - to.left) * xStep) >> 16);
                    const auto sy = static_cast<std::int32_t>(((y - to.top) * yStep) >> 16);
                    expected = At(src, from.left + sx, from.top + sy);
                }
                ASSERT_EQ(At(dest, x, y), expected) << x << "," << y;
            }
        }
        EXPECT_TRUE(PaddingIntact(dest));
    }
}

} // namespace
