// The horizontal and vertical scrollers: first visible columns and rows, their steps, their
// text periods, and the columns they never draw.
#include <set>

#include <gtest/gtest.h>

#include "demo/background_pans.h"
#include "demo/horizontal_scroller.h"
#include "demo/render_frame.h"
#include "demo/vertical_scroller.h"
#include "demo_fixture.h"
#include "display/surface_set.h"

namespace {

using ScrollersTest = DemoTest;

// Frame 351: columns 0 and 1 of "G" at x 315 and 316, column 1 again at 318, rows 24-30; the
// rest of those rows is background.
TEST_F(ScrollersTest, SecondScrollerFirstFrame) {
    RunUntilFrame(350);
    const PanState pan = backgroundPan;
    RenderFrame();
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            std::uint8_t expected = BackgroundPixel(pan.x + x, pan.y + y);
            if (y >= 24 && y <= 30) {
                const int column = x == 315 ? 0 : (x == 316 || x == 318) ? 1 : -1;
                if (column >= 0) {
                    const std::uint8_t glyph =
                        Glyph8Pixel(secondText[0], column, y - 24, secondFontFirst);
                    expected = glyph != 0 ? glyph : expected;
                }
            }
            ASSERT_EQ(PixelAt(backBuffer, x, y), expected) << x << "," << y;
        }
    }
}

// Frame 1501: only column 0 of the top text's first glyph, at x 317, rows 7-13.
TEST_F(ScrollersTest, TopScrollerFirstFrame) {
    RunUntilFrame(1501);
    int glyphPixels = 0;
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            const std::uint8_t index = PixelAt(backBuffer, x, y);
            const bool fromTop = InRange(index, topFontFirst, 8);
            if (x == 317 && y >= 7 && y <= 13) {
                const std::uint8_t glyph = Glyph8Pixel(topText[0], 0, y - 7, topFontFirst);
                if (glyph != 0) {
                    EXPECT_EQ(index, glyph) << x << "," << y;
                    ++glyphPixels;
                    continue;
                }
            }
            ASSERT_FALSE(fromTop) << x << "," << y;
        }
    }
    EXPECT_GT(glyphPixels, 0);
}

// Frame 2001 shows nothing of the big scroller; frame 2002 shows column 0 of its first glyph as
// a block 8 or 9 pixels wide at the right edge of rows 150-199.
TEST_F(ScrollersTest, BigScrollerFirstFrames) {
    RunUntilFrame(2001);
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            ASSERT_FALSE(InRange(PixelAt(backBuffer, x, y), bigFontFirst, 8)) << x << "," << y;
        }
    }
    RenderFrame();
    std::set<std::int32_t> columns;
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            const std::uint8_t index = PixelAt(backBuffer, x, y);
            if (InRange(index, bigFontFirst, 8)) {
                ASSERT_EQ(index, bigFontFirst) << "only glyph column 0 yet, at " << x << "," << y;
                ASSERT_GE(y, 150);
                columns.insert(x);
            }
        }
    }
    ASSERT_FALSE(columns.empty());
    const std::int32_t width = 320 - *columns.begin();
    EXPECT_TRUE(width == 8 || width == 9) << width;
    EXPECT_EQ(static_cast<std::int32_t>(columns.size()), width) << "one unbroken block";
    // Row 6 of every drawn glyph is set, so the bottom row of the band is covered.
    for (std::int32_t x = *columns.begin(); x < 320; ++x) {
        EXPECT_EQ(PixelAt(backBuffer, x, 199), bigFontFirst) << x;
    }
}

TEST_F(ScrollersTest, VerticalScrollerRisesOneRowAFrame) {
    const char first = verticalText[0];
    RunUntilFrame(1501);
    for (const std::int32_t left : verticalColumnX) {
        for (std::int32_t y = 0; y < 200; ++y) {
            for (std::int32_t c = 0; c < 16; ++c) {
                const std::uint8_t index = PixelAt(backBuffer, left + c, y);
                const std::uint8_t glyph = y >= 198 ? Glyph16Pixel(first, c, 0) : 0;
                if (glyph != 0) {
                    ASSERT_EQ(index, glyph) << left + c << "," << y;
                } else {
                    ASSERT_FALSE(InRange(index, verticalFirst, 16)) << left + c << "," << y;
                }
            }
        }
    }
    RunUntilFrame(1516);
    for (const std::int32_t left : verticalColumnX) {
        for (std::int32_t y = 183; y < 200; ++y) {
            const std::int32_t glyphRow = y == 199 ? 15 : y - 183;
            for (std::int32_t c = 0; c < 16; ++c) {
                const std::uint8_t glyph = Glyph16Pixel(first, c, glyphRow);
                const std::uint8_t index = PixelAt(backBuffer, left + c, y);
                if (glyph != 0) {
                    ASSERT_EQ(index, glyph) << left + c << "," << y;
                } else {
                    ASSERT_FALSE(InRange(index, verticalFirst, 16)) << left + c << "," << y;
                }
            }
        }
    }
    // The column surface itself: its two bottom rows always match.
    for (std::int32_t c = 0; c < 16; ++c) {
        EXPECT_EQ(PixelAt(verticalScrollResizeBuffer, c, 199),
                  PixelAt(verticalScrollResizeBuffer, c, 198));
    }
}

// After k calls the strips hold the text's glyph columns in order, newest at the right end, and
// the vertical column holds its glyph rows in order, newest at the bottom.
TEST_F(ScrollersTest, StripsHoldTheTextInOrder) {
    struct Case {
        const char* name;
        const IndexedSurface* strip;
        const char* text;
        std::size_t length;
        std::uint32_t firstFrame;
        std::int32_t columnsPerCall;
        std::int32_t newestColumn;
        std::uint8_t base;
    };
    const Case cases[] = {
        {"top", &scrollBuffer, topText, topTextLength, 1501, 1, 317, topFontFirst},
        {"second", &scrollBuffer2, secondText, secondTextLength, 351, 2, 316, secondFontFirst},
        {"big", &scrollBuffer3, bigText, bigTextLength, 2001, 1, 38, bigFontFirst},
    };
    const std::uint32_t calls = 700;
    RunUntilFrame(2000 + calls);
    for (const Case& c : cases) {
        const auto entered = static_cast<std::int32_t>(
            (2001 - c.firstFrame + calls) * static_cast<std::uint32_t>(c.columnsPerCall));
        for (std::int32_t j = 0; j <= c.newestColumn; ++j) {
            const std::int32_t n = entered - 1 - j;
            const char character = c.text[static_cast<std::size_t>(n / 8) % c.length];
            for (std::int32_t y = 0; y < 7; ++y) {
                ASSERT_EQ(PixelAt(*c.strip, c.newestColumn - j, y),
                          Glyph8Pixel(character, n % 8, y, c.base))
                    << c.name << " column " << c.newestColumn - j << " row " << y;
            }
        }
    }
    const std::int32_t enteredRows = 2001 - 1501 + static_cast<std::int32_t>(calls);
    for (std::int32_t j = 0; j <= 198; ++j) {
        const std::int32_t n = enteredRows - 1 - j;
        const char character = verticalText[static_cast<std::size_t>(n / 16) % verticalTextLength];
        for (std::int32_t x = 0; x < 16; ++x) {
            ASSERT_EQ(PixelAt(verticalScrollResizeBuffer, x, 198 - j),
                      Glyph16Pixel(character, x, n % 16))
                << "column row " << 198 - j;
        }
    }
}

// Every scroller steps through its glyph by its column count and takes a new character only at
// step 0; after its text's length in characters it is back at the text's start.
TEST_F(ScrollersTest, StepsAndTextPeriods) {
    struct Case {
        const char* name;
        std::uint32_t firstFrame;
        std::uint32_t period;
        std::set<std::int32_t> subSteps;
        TextCursor* cursor;
        std::int32_t* subStep;
    };
    HorizontalScrollerState& top = topScroller.state;
    HorizontalScrollerState& second = secondScroller.state;
    HorizontalScrollerState& big = bigScroller.state;
    Case cases[] = {
        {"top", 1501, 4640, {0, 1, 2, 3, 4, 5, 6, 7}, &top.cursor, &top.subStep},
        {"second", 351, 1656, {0, 2, 4, 6}, &second.cursor, &second.subStep},
        {"big", 2001, 496, {0, 1, 2, 3, 4, 5, 6, 7}, &big.cursor, &big.subStep},
        {"vertical",
         1501,
         2560,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         &verticalScrollerState.cursor,
         &verticalScrollerState.subStep},
    };
    std::set<std::int32_t> seen[std::size(cases)];
    std::uint32_t returns[std::size(cases)] = {};
    while (frameCounter < 1501 + 4640) {
        RenderFrame();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            seen[i].insert(*c.subStep);
            const bool atStart = c.cursor->position == c.cursor->start && *c.subStep == 0;
            if (frameCounter < c.firstFrame) {
                ASSERT_TRUE(atStart) << c.name << " moved before it was switched on";
            } else if (atStart && returns[i] == 0) {
                returns[i] = frameCounter - (c.firstFrame - 1);
            }
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i], cases[i].subSteps) << cases[i].name;
        EXPECT_EQ(returns[i], cases[i].period) << cases[i].name;
    }
}

// The strips' rectangles leave gaps: the top strip never shows screen column 318, the second
// never 317, neither 319; and row 7 of the sheets never reaches the frame.
TEST_F(ScrollersTest, ColumnsNeverDrawn) {
    RunUntilFrame(1500);
    while (frameCounter < 3200) {
        RenderFrame();
        for (std::int32_t y = 0; y < 7; ++y) {
            ASSERT_EQ(PixelAt(scrollBuffer, 318, y), 0);
            ASSERT_EQ(PixelAt(scrollBuffer, 319, y), 0);
            ASSERT_EQ(PixelAt(scrollBuffer2, 317, y), 0);
            ASSERT_EQ(PixelAt(scrollBuffer2, 319, y), 0);
            ASSERT_EQ(PixelAt(scrollBuffer2, 318, y), PixelAt(scrollBuffer2, 316, y));
            ASSERT_FALSE(InRange(PixelAt(backBuffer, 318, 7 + y), topFontFirst, 8));
            ASSERT_FALSE(InRange(PixelAt(backBuffer, 319, 7 + y), topFontFirst, 8));
            ASSERT_FALSE(InRange(PixelAt(backBuffer, 317, 24 + y), secondFontFirst, 8));
            ASSERT_FALSE(InRange(PixelAt(backBuffer, 319, 24 + y), secondFontFirst, 8));
        }
        for (std::int32_t x = 0; x < 320; ++x) {
            ASSERT_EQ(PixelAt(scrollBuffer, x, 7), 0);
            ASSERT_EQ(PixelAt(scrollBuffer2, x, 7), 0);
            ASSERT_EQ(PixelAt(scrollBuffer3, x, 7), 0);
        }
        for (std::int32_t y = 0; y < 200; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                ASSERT_NE(PixelAt(backBuffer, x, y), sheetRow7Index) << x << "," << y;
            }
        }
    }
}

} // namespace
