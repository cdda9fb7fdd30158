#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "display/drawing_operations.h"
#include "display/memory/line_rasteriser.h"
#include "display/memory/memory_operations.h"
#include "test_surfaces.h"

namespace {

using Pixel = std::pair<std::int32_t, std::int32_t>;

std::set<Pixel> PaintedPixels(const IndexedSurface& surface) {
    std::set<Pixel> pixels;
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(surface.height); ++y) {
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(surface.width); ++x) {
            if (At(surface, x, y) != 0) {
                EXPECT_EQ(At(surface, x, y), memory::linePenIndex);
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

std::set<Pixel> DrawOne(const LinePoints& line, std::uint32_t width = 320,
                        std::uint32_t height = 200) {
    IndexedSurface surface = MakeSurface(width, height);
    const LinePoints batch[] = {line};
    DrawLine(surface, batch);
    EXPECT_TRUE(PaddingIntact(surface));
    return PaintedPixels(surface);
}

TEST(DrawLine, FullWidthLinePaintsEveryColumnOfItsRow) {
    const auto pixels = DrawOne({0, 10, 320, 10});
    ASSERT_EQ(pixels.size(), 320u);
    for (std::int32_t x = 0; x < 320; ++x) {
        EXPECT_TRUE(pixels.count({x, 10})) << x;
    }
}

TEST(DrawLine, LineWhoseStartIsItsEndPaintsNothing) {
    const LinePoints points[] = {{5, 5, 5, 5}, {0, 0, 0, 0}, {319, 199, 319, 199}, {-3, 7, -3, 7}};
    for (const LinePoints& line : points) {
        EXPECT_TRUE(DrawOne(line).empty()) << line.x1 << "," << line.y1;
    }
}

// One line per octant, both boundaries of the octants and the axes, all from (100, 100).
const std::pair<std::int32_t, std::int32_t> directions[] = {
    {7, 3},  {3, 7},  {-3, 7},  {-7, 3},  {-7, -3}, {-3, -7},   {3, -7},  {7, -3},
    {9, 0},  {0, 9},  {-9, 0},  {0, -9},  {6, 6},   {-6, 6},    {-6, -6}, {6, -6},
    {40, 1}, {1, 40}, {-40, 1}, {1, -40}, {33, 17}, {-17, -33},
};

// Each line includes its start, excludes its end, has exactly max(|dx|, |dy|) pixels, one per
// step of the major axis, each 8-connected to the next and no further than half a pixel from
// the true line along the minor axis.
TEST(DrawLine, OctantLinesStepOnePixelPerMajorStep) {
    for (const auto& [dx, dy] : directions) {
        SCOPED_TRACE(testing::Message() << "direction " << dx << "," << dy);
        const LinePoints line{100, 100, 100 + dx, 100 + dy};
        const auto pixels = DrawOne(line);
        const bool xMajor = std::abs(dx) > std::abs(dy);
        const std::int32_t major = std::max(std::abs(dx), std::abs(dy));
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(major));
        EXPECT_TRUE(pixels.count({line.x1, line.y1}));
        EXPECT_FALSE(pixels.count({line.x2, line.y2}));

        std::map<std::int32_t, std::int32_t> minorAt; // major coordinate -> minor coordinate
        for (const auto& [x, y] : pixels) {
            minorAt[xMajor ? x : y] = xMajor ? y : x;
        }
        ASSERT_EQ(minorAt.size(), pixels.size()) << "two pixels on one step of the major axis";
        const std::int32_t majorStart = xMajor ? line.x1 : line.y1;
        const std::int32_t majorDelta = xMajor ? dx : dy;
        const std::int32_t minorDelta = xMajor ? dy : dx;
        const std::int32_t minorStart = xMajor ? line.y1 : line.x1;
        const std::int32_t step = majorDelta > 0 ? 1 : -1;
        for (std::int32_t i = 0; i < major; ++i) {
            const auto found = minorAt.find(majorStart + step * i);
            ASSERT_NE(found, minorAt.end()) << "gap at step " << i;
            const double ideal = minorStart + static_cast<double>(minorDelta) * i / major;
            EXPECT_LE(std::abs(found->second - ideal), 0.5) << "step " << i;
            if (i > 0) {
                EXPECT_LE(std::abs(found->second - minorAt[majorStart + step * (i - 1)]), 1);
            }
        }
    }
}

// Where the true line passes exactly midway between two pixels, GDI takes the one with the
// smaller minor coordinate, in every direction.
TEST(DrawLine, TiesGoToTheSmallerMinorCoordinate) {
    struct TieCase {
        LinePoints line;
        std::set<Pixel> pixels;
    };
    const TieCase cases[] = {
        {{0, 0, 4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{4, 2, 0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {{0, 2, 4, 0}, {{0, 2}, {1, 1}, {2, 1}, {3, 0}}},
        {{4, 0, 0, 2}, {{4, 0}, {3, 0}, {2, 1}, {1, 1}}},
        {{0, 0, 2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {{2, 4, 0, 0}, {{2, 4}, {1, 3}, {1, 2}, {0, 1}}},
        {{2, 0, 0, 4}, {{2, 0}, {1, 1}, {1, 2}, {0, 3}}},
        {{0, 4, 2, 0}, {{0, 4}, {0, 3}, {1, 2}, {1, 1}}},
    };
    for (const TieCase& tie : cases) {
        EXPECT_EQ(DrawOne(tie.line, 8, 8), tie.pixels)
            << tie.line.x1 << "," << tie.line.y1 << " to " << tie.line.x2 << "," << tie.line.y2;
    }
}

// With the tie rule above, a line and its reverse cover the same pixels apart from the two
// end points, which swap.
TEST(DrawLine, ReversedLineCoversTheSamePixels) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<std::int32_t> coordinate(0, 199);
    for (int n = 0; n < 500; ++n) {
        const LinePoints line{coordinate(random), coordinate(random), coordinate(random),
                              coordinate(random)};
        if (line.x1 == line.x2 && line.y1 == line.y2) {
            continue;
        }
        auto forward = DrawOne(line, 200, 200);
        auto backward = DrawOne({line.x2, line.y2, line.x1, line.y1}, 200, 200);
        forward.insert({line.x2, line.y2});
        backward.insert({line.x1, line.y1});
        ASSERT_EQ(forward, backward)
            << line.x1 << "," << line.y1 << " to " << line.x2 << "," << line.y2;
    }
}

// DrawLine walks the pixels on a pointer without branches, its error a 64-bit fraction of a
// step; the plain stepping of ForEachLinePixel, on coordinates, is the reference it must match
// pixel for pixel. Lines from a point near the surface to one far away (up to 2^30, past the
// point where end points are scaled down) have the largest errors. The first lines are made so
// that at pixel 301 the error falls short of a minor step by 1 / (2 * major), 1 / 240800000: a
// fraction of 32 bits would step there a pixel early.
TEST(DrawLine, PaintsExactlyThePixelsOfTheReferenceStepping) {
    const LinePoints nearMisses[] = {
        {0, 100, 120400000, 200100}, {0, 100, 120400000, 600100}, {100, 0, 200100, 120400000}};
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::int32_t> xs(-40, 360);
    std::uniform_int_distribution<std::int32_t> ys(-40, 240);
    std::uniform_int_distribution<std::int32_t> far(-(1 << 30), 1 << 30);
    for (int n = 0; n < 6000; ++n) {
        LinePoints line{xs(random), ys(random), xs(random), ys(random)};
        if (n < static_cast<int>(std::size(nearMisses))) {
            line = nearMisses[n];
        } else if (n % 2 == 1) {
            line.x2 = far(random);
            line.y2 = n % 3 == 0 ? line.y1 + (line.x2 - line.x1) / 3 : far(random);
        }
        std::set<Pixel> expected;
        memory::ForEachLinePixel(memory::RasteriseLine(line, 320, 200),
                                 [&](std::int32_t x, std::int32_t y) {
                                     expected.insert({x, y});
                                 });
        ASSERT_EQ(DrawOne(line), expected)
            << "line " << line.x1 << "," << line.y1 << " to " << line.x2 << "," << line.y2;
    }
}

// Clipping must not move any pixel: a line clipped to 320x200 equals the same line drawn whole
// on a surface large enough to hold it, cropped to the 320x200 window.
TEST(DrawLine, ClippedLineEqualsTheUnclippedLineCropped) {
    constexpr std::int32_t offsetX = 700;
    constexpr std::int32_t offsetY = 500;
    IndexedSurface large = MakeSurface(1800, 1300, 0);
    IndexedSurface frame = MakeSurface(320, 200);
    std::mt19937 random(1993);
    std::uniform_int_distribution<std::int32_t> xs(-offsetX, 1000);
    std::uniform_int_distribution<std::int32_t> ys(-offsetY, 700);
    std::uniform_int_distribution<std::int32_t> near(-3, 3);
    for (int n = 0; n < 3000; ++n) {
        LinePoints line{xs(random), ys(random), xs(random), ys(random)};
        if (n % 3 == 0) { // end points just outside the frame, as the bouncing lines have
            line.x1 = (n % 2 ? 320 : 0) + near(random);
            line.y2 = (n % 5 ? 200 : 0) + near(random);
        }
        ColorFill(large, nullptr, 0);
        ColorFill(frame, nullptr, 0);
        const LinePoints shifted[] = {
            {line.x1 + offsetX, line.y1 + offsetY, line.x2 + offsetX, line.y2 + offsetY}};
        const LinePoints unshifted[] = {line};
        DrawLine(large, shifted);
        DrawLine(frame, unshifted);
        for (std::int32_t y = 0; y < 200; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                ASSERT_EQ(At(frame, x, y), At(large, x + offsetX, y + offsetY))
                    << "line " << line.x1 << "," << line.y1 << " to " << line.x2 << "," << line.y2
                    << " at " << x << "," << y;
            }
        }
        ASSERT_TRUE(PaddingIntact(frame));
    }
}

// End points near the limits of 32 bits must neither overflow nor lose the visible part.
TEST(DrawLine, FarEndPointsStillDrawTheVisiblePart) {
    const auto row = DrawOne({INT32_MIN, 100, INT32_MAX, 100});
    EXPECT_EQ(row.size(), 320u);
    EXPECT_TRUE(row.count({0, 100}) && row.count({319, 100}));

    const auto diagonal = DrawOne({-(1 << 30), -(1 << 30), 1 << 30, 1 << 30});
    std::set<Pixel> expected;
    for (std::int32_t i = 0; i < 200; ++i) {
        expected.insert({i, i});
    }
    EXPECT_EQ(diagonal, expected);
}

TEST(DrawLine, BatchDrawsEveryLineAndLinesWhollyOutsideDrawNothing) {
    IndexedSurface surface = MakeSurface(320, 200);
    const LinePoints batch[] = {
        {0, 0, 10, 0}, {0, 5, 0, 15}, {-50, -1, 400, -1}, {320, 0, 320, 200}, {-20, 50, -1, 60},
    };
    DrawLine(surface, batch);
    const auto pixels = PaintedPixels(surface);
    EXPECT_EQ(pixels.size(), 20u);
    EXPECT_TRUE(pixels.count({9, 0}));
    EXPECT_TRUE(pixels.count({0, 14}));
    EXPECT_TRUE(PaddingIntact(surface));
}

} // namespace
