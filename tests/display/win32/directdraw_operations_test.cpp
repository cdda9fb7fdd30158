// The four drawing operations on DirectDraw surfaces, each case run side by side with the memory
// operations on the same pixels: both must give the same status and the same pixels. The memory
// operations are the reference the native build and vornix-capture draw with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "directdraw_session.h"
#include "display/drawing_operations.h"
#include "display/memory/memory_operations.h"

namespace {

// The result is packed row after row with no padding, so pixel (x, y) sits at y * width + x.
// Ordinary values run from 1 to 250, which leaves 0 to zeroEvery and keeps 251 to 255 out of the
// picture. A zeroEvery of 0 gives a picture without index 0.
std::vector<std::uint8_t> Pattern(std::uint32_t width, std::uint32_t height, std::uint32_t seed,
                                  std::uint32_t zeroEvery) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // The weights 3 and 5 decide the shape the zeros make. With zeroEvery 3 the x term
            // drops out and whole rows become 0: for seed 1, rows 1, 4, 7 and so on. With
            // zeroEvery 5 the y term drops out: for seed 2, columns 1, 6, 11 and so on. With
            // zeroEvery 2 the zeros form a checkerboard.
            const bool zero = zeroEvery != 0 && (x * 3 + y * 5 + seed) % zeroEvery == 0;
            pixels[static_cast<std::size_t>(y) * width + x] =
                zero ? 0 : static_cast<std::uint8_t>((x * 7 + y * 13 + seed) % 250 + 1);
        }
    }
    return pixels;
}

// The same picture twice: in memory (with a pitch wider than the width) and in DirectDraw.
class SurfacePair {
public:
    // Both halves are filled from one Pattern call, so they start out equal and a later difference
    // comes from the operations run on them. The caller must apply the same operation to Memory()
    // and to Direct() before asking for Difference().
    SurfacePair(std::uint32_t width, std::uint32_t height, std::uint32_t seed,
                std::uint32_t zeroEvery = 0)
        : direct_(width, height) {
        // The memory surface is made here, not with CreateMemorySurface: that lives beside the
        // binding of the memory operations, which this program must not link.
        memory_.width = width;
        memory_.height = height;
        // With three spare bytes per row, a memory operation that stepped by width instead of
        // pitch would land on shifted pixels and show up in Difference().
        memory_.pitch = width + 3;
        memory_.storage = AllocatePixels(std::size_t{memory_.pitch} * height);
        // pixels is a plain pointer into storage, which owns the bytes, so it must be set again if
        // storage is ever replaced.
        memory_.pixels = memory_.storage.get();
        const auto pixels = Pattern(width, height, seed, zeroEvery);
        // Pattern's rows are width apart and the memory surface's are pitch apart, so the picture
        // has to go over row by row. The padding bytes are not set here, and Difference() does not
        // read them.
        for (std::uint32_t y = 0; y < height; ++y) {
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * width), width,
                        memory_.Row(y));
        }
        direct_.SetPixels(pixels);
    }

    // Both accessors return references to the pair's own surfaces, so drawing through them is what
    // Difference() later compares. The references must not outlive the pair.
    IndexedSurface& Memory() { return memory_; }
    IndexedSurface& Direct() { return direct_.Surface(); }

    // Empty when both hold the same pixels; otherwise where they first differ and how often.
    std::string Difference() const {
        // The DirectDraw pixels are fetched once, ahead of the loops, as a packed width by height
        // array. That is why they are indexed by width while the memory side goes through Row()
        // and its pitch.
        const auto direct = direct_.Pixels();
        std::size_t count = 0;
        std::ostringstream first;
        for (std::uint32_t y = 0; y < memory_.height; ++y) {
            for (std::uint32_t x = 0; x < memory_.width; ++x) {
                const std::uint8_t expected = memory_.Row(y)[x];
                const std::uint8_t got = direct[static_cast<std::size_t>(y) * memory_.width + x];
                // The order of the operands matters: count goes up just for pixels that differ,
                // and the test against 0 lets the first of them, in row order, write its position.
                if (expected != got && count++ == 0) {
                    first << "first at (" << x << ", " << y << "): memory " << int{expected}
                          << ", DirectDraw " << int{got};
                }
            }
        }
        if (count == 0) {
            return {};
        }
        return std::to_string(count) + " pixels differ, " + first.str();
    }

private:
    IndexedSurface memory_;
    TestSurface direct_;
};

// The size copied is that of srcRect; x and y place its top-left corner on the destination. When
// srcWidth is 0, srcHeight is not read.
struct FastCopyCase {
    const char* name;
    std::uint32_t srcWidth; // 0: the source is the destination itself
    std::uint32_t srcHeight;
    Rect srcRect;
    std::int32_t x;
    std::int32_t y;
};

// The destination is 320x200 and right and bottom edges are exclusive, so the cases sit on either
// side of a limit. A 16 pixel wide copy at x = 305 would end at 321, one too far, while x = 304
// ends exactly at 320. A 16 row cell at y = 190 would end at 206, and at y = 184 it ends at 200.
const FastCopyCase fastCopyCases[] = {
    {"negative source left", 32, 32, {-1, 0, 16, 16}, 0, 0},
    {"negative source top", 32, 32, {0, -1, 16, 16}, 0, 0},
    {"empty source", 32, 32, {4, 4, 4, 20}, 0, 0},
    {"inverted source", 32, 32, {20, 4, 4, 20}, 0, 0},
    {"source past right edge", 32, 32, {20, 0, 33, 16}, 0, 0},
    {"source past bottom edge", 32, 32, {0, 20, 16, 33}, 0, 0},
    {"negative destination x", 32, 32, {0, 0, 16, 16}, -1, 0},
    {"negative destination y", 32, 32, {0, 0, 16, 16}, 0, -1},
    {"destination past right edge", 32, 32, {0, 0, 16, 16}, 305, 0},
    {"cell to y = 190 on 200 rows", 192, 16, {16, 0, 32, 16}, 100, 190},
    {"cell to y = 184 fits", 192, 16, {16, 0, 32, 16}, 100, 184},
    {"cell to the bottom-right corner", 192, 16, {32, 0, 48, 16}, 304, 184},
    {"artwork window", 640, 400, {123, 77, 443, 277}, 0, 0},
    {"strip column", 320, 8, {5, 0, 6, 8}, 319, 40},
    {"within one surface, one pixel left", 0, 0, {1, 0, 320, 8}, 0, 0},
    {"within one surface, one pixel right", 0, 0, {0, 0, 319, 8}, 1, 0},
    {"within one surface, up and left", 0, 0, {3, 2, 300, 150}, 1, 0},
    {"within one surface, down and right", 0, 0, {1, 0, 300, 150}, 3, 2},
};

TEST(DirectDrawOperations, FastCopyMatchesMemory) {
    for (const FastCopyCase& c : fastCopyCases) {
        for (const bool keyed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (keyed ? ", keyed" : ", opaque"));
            // A fresh destination for each case and each value of keyed keeps one copy's pixels
            // out of the next comparison.
            SurfacePair dest(320, 200, 2, 5);
            if (c.srcWidth == 0) {
                // The qualified name picks the memory operation and the unqualified one below
                // picks the DirectDraw operation. They take the same arguments, so dropping the
                // qualifier would still compile against the drawing header but compare the wrong
                // things.
                const Status memoryStatus =
                    memory::FastCopy(dest.Memory(), c.x, c.y, dest.Memory(), c.srcRect, keyed);
                const Status directStatus =
                    FastCopy(dest.Direct(), c.x, c.y, dest.Direct(), c.srcRect, keyed);
                EXPECT_EQ(directStatus, memoryStatus);
                // Wine 8's keyed BltFast within one surface reads pixels it has already
                // written when the destination lies right of or below the source; its opaque
                // copy does not. The demo copies within a surface only opaquely.
                const bool forward = c.x > c.srcRect.left || c.y > c.srcRect.top;
                // The statuses have already been compared at this point; what is skipped is the
                // pixel comparison. The case one pixel right has x = 1 against a source left of 0
                // and is skipped when keyed, while the case one pixel left has x = 0 against 1 and
                // is still compared.
                if (keyed && forward) {
                    continue;
                }
            } else {
                // Seed 1 with zeroEvery 3 makes source rows 1, 4, 7 and so on entirely index 0, so
                // the keyed and the opaque copies both meet it.
                SurfacePair src(c.srcWidth, c.srcHeight, 1, 3);
                const Status memoryStatus =
                    memory::FastCopy(dest.Memory(), c.x, c.y, src.Memory(), c.srcRect, keyed);
                const Status directStatus =
                    FastCopy(dest.Direct(), c.x, c.y, src.Direct(), c.srcRect, keyed);
                EXPECT_EQ(directStatus, memoryStatus);
            }
            // Pixels are compared after rejected copies too, so an operation that reports an error
            // but has already drawn something is caught.
            EXPECT_EQ(dest.Difference(), "");
        }
    }
}

// Unlike a fast copy, both rectangles are given in full, and a difference in their sizes asks for
// a stretch or a shrink. For example, {3, 1, 320, 50} and {0, 0, 317, 49} are both 317x49, a plain
// copy.
struct RectCopyCase {
    const char* name;
    std::uint32_t srcWidth; // 0: the source is the destination itself
    std::uint32_t srcHeight;
    Rect destRect;
    Rect srcRect;
};

// The destination is 320x50, the big scroller's band.
const RectCopyCase rectCopyCases[] = {
    {"negative destination left", 320, 8, {-1, 0, 38, 7}, {0, 0, 38, 7}},
    {"negative destination top", 320, 8, {0, -1, 38, 7}, {0, 0, 38, 7}},
    {"empty destination", 320, 8, {0, 0, 0, 7}, {0, 0, 38, 7}},
    {"inverted destination", 320, 8, {0, 7, 38, 0}, {0, 0, 38, 7}},
    {"destination past right edge", 320, 8, {0, 0, 321, 50}, {0, 0, 38, 7}},
    {"destination past bottom edge", 320, 8, {0, 0, 320, 51}, {0, 0, 38, 7}},
    {"negative source left", 320, 8, {0, 0, 320, 50}, {-1, 0, 38, 7}},
    {"empty source", 320, 8, {0, 0, 320, 50}, {0, 3, 38, 3}},
    {"source past right edge", 320, 8, {0, 0, 320, 50}, {300, 0, 321, 7}},
    {"source past bottom edge", 320, 8, {0, 0, 320, 50}, {0, 0, 38, 9}},
    {"equal sizes, index 0 included", 640, 400, {0, 0, 320, 50}, {17, 33, 337, 83}},
    {"the big scroller's stretch, 38x7 to 320x50", 320, 8, {0, 0, 320, 50}, {0, 0, 38, 7}},
    {"stretch from an odd origin", 320, 8, {0, 0, 320, 50}, {1, 0, 39, 7}},
    {"stretch into part of the band", 320, 8, {10, 5, 300, 45}, {100, 1, 137, 8}},
    {"shrink", 640, 400, {0, 0, 320, 50}, {0, 0, 640, 400}},
    {"within one surface, equal sizes", 0, 0, {3, 1, 320, 50}, {0, 0, 317, 49}},
    {"within one surface, equal sizes, backwards", 0, 0, {0, 0, 317, 49}, {3, 1, 320, 50}},
};

TEST(DirectDrawOperations, RectCopyMatchesMemory) {
    for (const RectCopyCase& c : rectCopyCases) {
        SCOPED_TRACE(c.name);
        SurfacePair dest(320, 50, 4, 4);
        if (c.srcWidth == 0) {
            const Status memoryStatus =
                memory::RectCopy(dest.Memory(), c.destRect, dest.Memory(), c.srcRect);
            const Status directStatus =
                RectCopy(dest.Direct(), c.destRect, dest.Direct(), c.srcRect);
            EXPECT_EQ(directStatus, memoryStatus);
        } else {
            // Seed 3 with zeroEvery 2 puts index 0 on alternate pixels, which shows whether zeros
            // are really copied. In the equal sizes case, source pixel (18, 33) is 0 and lands on
            // destination pixel (1, 0), which held 12; a copy that skipped index 0 would leave the
            // 12 there.
            SurfacePair src(c.srcWidth, c.srcHeight, 3, 2);
            const Status memoryStatus =
                memory::RectCopy(dest.Memory(), c.destRect, src.Memory(), c.srcRect);
            const Status directStatus =
                RectCopy(dest.Direct(), c.destRect, src.Direct(), c.srcRect);
            EXPECT_EQ(directStatus, memoryStatus);
        }
        EXPECT_EQ(dest.Difference(), "");
    }
}

TEST(DirectDrawOperations, ColorFillMatchesMemory) {
    // These mix rectangles that cross an edge, are empty or are inverted with ones that fit
    // exactly. {320, 0, 321, 1} starts on the first column past the surface, and {300, 190, 320,
    // 200} ends flush with the bottom-right corner.
    const Rect rects[] = {
        {-1, 0, 10, 10},      {0, -1, 10, 10},  {5, 0, 5, 10},    {0, 5, 10, 5},
        {9, 0, 4, 10},        {0, 0, 321, 8},   {0, 0, 320, 201}, {320, 0, 321, 1},
        {300, 190, 320, 200}, {0, 0, 320, 200}, {17, 3, 18, 4},
    };
    for (const std::uint8_t index : {std::uint8_t{0}, std::uint8_t{30}, std::uint8_t{255}}) {
        // The conversion to int makes the message show a number; an 8-bit value would be streamed
        // as a character.
        SCOPED_TRACE(testing::Message() << "index " << int{index});
        for (const Rect& rect : rects) {
            SCOPED_TRACE(testing::Message() << "rect " << rect.left << "," << rect.top << ","
                                            << rect.right << "," << rect.bottom);
            // Without zeroEvery the pattern holds neither 0 nor 255, so a fill with either index
            // changes each pixel it reaches.
            SurfacePair dest(320, 200, 6);
            EXPECT_EQ(ColorFill(dest.Direct(), &rect, index),
                      memory::ColorFill(dest.Memory(), &rect, index));
            EXPECT_EQ(dest.Difference(), "");
        }
        // A null rectangle stands for the whole surface. The sweep of lines further down relies on
        // this to clear both frames.
        SurfacePair whole(16, 200, 7);
        EXPECT_EQ(ColorFill(whole.Direct(), nullptr, index),
                  memory::ColorFill(whole.Memory(), nullptr, index));
        EXPECT_EQ(whole.Difference(), "");
    }
}

// Draws one batch on both surfaces of a fresh pair; empty when both give the same pixels.
std::string DrawBoth(const std::vector<LinePoints>& lines, std::uint32_t width = 320,
                     std::uint32_t height = 200) {
    SurfacePair dest(width, height, 8, 2);
    memory::DrawLine(dest.Memory(), lines);
    DrawLine(dest.Direct(), lines);
    return dest.Difference();
}

TEST(DirectDrawOperations, LinesOfEveryOctantAndTheirTiesMatchMemory) {
    // The 4x2 and 2x4 lines pass exactly halfway between pixels: from (0, 0) to (4, 2), the true y
    // at x = 1 is 0.5. They are drawn from both ends because the choice at a tie can depend on
    // direction. The 7x3 and 3x7 lines around (100, 100) cover the eight octants, followed by
    // axis-parallel and diagonal ones. Lines of a single point are included.
    const LinePoints lines[] = {
        {0, 10, 320, 10},     {5, 5, 5, 5},         {0, 0, 0, 0},        {319, 199, 319, 199},
        {0, 0, 4, 2},         {4, 2, 0, 0},         {0, 2, 4, 0},        {4, 0, 0, 2},
        {0, 0, 2, 4},         {2, 4, 0, 0},         {2, 0, 0, 4},        {0, 4, 2, 0},
        {100, 100, 107, 103}, {100, 100, 103, 107}, {100, 100, 97, 107}, {100, 100, 93, 103},
        {100, 100, 93, 97},   {100, 100, 97, 93},   {100, 100, 103, 93}, {100, 100, 107, 97},
        {100, 100, 109, 100}, {100, 100, 100, 109}, {100, 100, 91, 100}, {100, 100, 100, 91},
        {100, 100, 106, 106}, {100, 100, 94, 106},  {100, 100, 94, 94},  {100, 100, 106, 94},
        {10, 10, 50, 11},     {10, 10, 11, 50},     {50, 11, 10, 10},    {11, 50, 10, 10},
        {100, 100, 133, 117}, {133, 117, 100, 100},
    };
    for (const LinePoints& line : lines) {
        SCOPED_TRACE(testing::Message() << "line (" << line.x1 << ", " << line.y1 << ") to ("
                                        << line.x2 << ", " << line.y2 << ")");
        EXPECT_EQ(DrawBoth({line}), "");
    }
}

TEST(DirectDrawOperations, ClippedLinesAndBatchesMatchMemory) {
    // Some lines cross the 320x200 frame, and others miss it, by as little as one pixel at y = -1
    // or x = 320. The last batch puts three lines that miss the frame after two visible ones, so a
    // batch must cope with both kinds.
    const std::vector<LinePoints> clipped[] = {
        {{-50, -1, 400, -1}},
        {{320, 0, 320, 200}},
        {{-20, 50, -1, 60}},
        {{-30, -20, 350, 230}},
        {{350, -20, -30, 230}},
        {{160, -500, 161, 700}},
        {{-700, 100, 900, 101}},
        {{-3, 7, -3, 7}},
        {{0, 0, 10, 0}, {0, 5, 0, 15}, {-50, -1, 400, -1}, {320, 0, 320, 200}, {-20, 50, -1, 60}},
    };
    for (const auto& batch : clipped) {
        SCOPED_TRACE(testing::Message() << "first line (" << batch[0].x1 << ", " << batch[0].y1
                                        << ") to (" << batch[0].x2 << ", " << batch[0].y2 << ")");
        EXPECT_EQ(DrawBoth(batch), "");
    }
}

// Lines with equal extents count as x-major and a zero extent counts as positive, so each line
// gets exactly one of eight names. From (100, 100) to (93, 103), dx is -7 and dy is 3, which gives
// "x-major -x +y".
std::string OctantOf(const LinePoints& line) {
    const int dx = line.x2 - line.x1;
    const int dy = line.y2 - line.y1;
    std::string name = std::abs(dx) >= std::abs(dy) ? "x-major" : "y-major";
    name += dx >= 0 ? " +x" : " -x";
    name += dy >= 0 ? " +y" : " -y";
    return name;
}

// Thousands of lines as the bouncing lines make them, ends inside and far outside the frame;
// each drawn alone, so that a difference is the rasteriser's and names its octant.
TEST(DirectDrawOperations, SweepOfLinesMatchesMemory) {
    // The fixed start value makes each run draw the same lines, so a reported failure can be
    // repeated. Adding, removing or reordering calls to next changes the lines that follow.
    std::uint32_t state = 12345;
    auto next = [&](int low, int high) {
        // The multiplication wraps at 32 bits by design. The low 8 bits are dropped because they
        // repeat after short periods in such a generator. Both ends of the range are included: the
        // first call shifts to 13884438, which leaves 435 modulo 441, so next(-60, 380) gives 375.
        state = state * 1103515245u + 12345u;
        return low + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(high - low + 1));
    };
    SurfacePair dest(320, 200, 0);
    std::map<std::string, int> differingByOctant;
    std::vector<std::string> examples;
    constexpr int lineCount = 3000;
    for (int n = 0; n < lineCount; ++n) {
        const bool shortLine = n % 2 == 0;
        // Values in braces are evaluated from left to right, so x1 is drawn before y1. Both must
        // be set before the lines below, since a short line's end is an offset of up to 12 from
        // its start.
        LinePoints line{next(-60, 380), next(-60, 260), 0, 0};
        line.x2 = shortLine ? line.x1 + next(-12, 12) : next(-60, 380);
        line.y2 = shortLine ? line.y1 + next(-12, 12) : next(-60, 260);
        // One pair serves the whole sweep, so both frames are cleared before each line; otherwise
        // an earlier difference would be counted again for later lines.
        ColorFill(dest.Direct(), nullptr, 0);
        memory::ColorFill(dest.Memory(), nullptr, 0);
        memory::DrawLine(dest.Memory(), {&line, 1});
        DrawLine(dest.Direct(), {&line, 1});
        const std::string difference = dest.Difference();
        if (!difference.empty()) {
            ++differingByOctant[OctantOf(line)];
            // Each differing line is counted under its octant, but at most 12 are described, which
            // keeps the report readable when a whole octant is off.
            if (examples.size() < 12) {
                std::ostringstream example;
                example << "(" << line.x1 << ", " << line.y1 << ") to (" << line.x2 << ", "
                        << line.y2 << ") " << OctantOf(line) << ": " << difference;
                examples.push_back(example.str());
            }
        }
    }
    std::ostringstream report;
    for (const auto& [octant, count] : differingByOctant) {
        report << octant << ": " << count << " lines\n";
    }
    for (const std::string& example : examples) {
        report << example << "\n";
    }
    // A single check after the sweep puts the counts and the examples into one failure message
    // instead of up to 3000 separate ones.
    EXPECT_TRUE(differingByOctant.empty()) << report.str();
}

} // namespace
