// The thirty lines' positions at the calls where they turn, their cycles, and their pixels.
#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "demo/bouncing_lines.h"
#include "demo_fixture.h"
#include "display/drawing_operations.h"
#include "display/surface_set.h"

namespace {

using LineSet = std::array<BouncingLine, lineCount>;

class BouncingLinesTest : public DemoTest {
protected:
    // history[n] holds the lines as drawn by call n (history[0] is the start state).
    static std::vector<LineSet> Run(int calls) {
        // Each entry is a full copy of the array, so later calls don't alter it. Entry 0 is taken
        // before any call, which makes the index equal to the call number.
        std::vector<LineSet> history{bouncingLinesState.lines};
        for (int n = 1; n <= calls; ++n) {
            BouncingLines();
            history.push_back(bouncingLinesState.lines);
        }
        return history;
    }
};

TEST_F(BouncingLinesTest, PositionsAtTheNamedCalls) {
    const std::vector<LineSet> history = Run(200);
    for (int i = 0; i < lineCount; ++i) {
        const BouncingLine& first = history[1][i];
        EXPECT_EQ(first.x1, 136);
        EXPECT_EQ(first.y1, 3 * i + 2);
        EXPECT_EQ(first.x2, 187);
        EXPECT_EQ(first.y2, 3 * i + 9);
        // In the 67 calls since call 1, x2 has gone from 187 to 187 + 2 * 67 = 321 and x1 from 136
        // to 136 + 67 = 203. Both turn on the next call, although x1 is still well inside the
        // frame: x2 reaching the edge reverses the pair.
        EXPECT_EQ(history[68][i].x2, 321) << "line " << i;
        EXPECT_EQ(history[68][i].x1, 203) << "line " << i;
        EXPECT_EQ(history[69][i].x2, 319) << "line " << i;
        EXPECT_EQ(history[69][i].x1, 202) << "line " << i;
    }
    struct Check {
        int call;
        int line;
        int y1;
        int y2;
    };
    const Check checks[] = {
        {57, 29, 201, 152}, {99, 1, 201, 110}, {100, 0, 200, 108},
        {101, 0, 198, 107}, {200, 0, 0, 8},    {200, 1, -1, 9},
    };
    for (const Check& c : checks) {
        EXPECT_EQ(history[c.call][c.line].y1, c.y1) << "call " << c.call << " line " << c.line;
        EXPECT_EQ(history[c.call][c.line].y2, c.y2) << "call " << c.call << " line " << c.line;
    }
}

TEST_F(BouncingLinesTest, SwingsInFixedCyclesAndRanges) {
    const std::vector<LineSet> history = Run(1400);
    int minX1 = 1000, maxX1 = -1000, minX2 = 1000, maxX2 = -1000, minY2 = 1000, maxY2 = -1000;
    // Kept apart for even and odd lines, whose y1 turns at different limits.
    std::array<int, 2> minY1{1000, 1000};
    std::array<int, 2> maxY1{-1000, -1000};
    for (int n = 68; n < static_cast<int>(history.size()); ++n) {
        for (int i = 0; i < lineCount; ++i) {
            const BouncingLine& line = history[n][i];
            ASSERT_EQ(line.x1, history[n][0].x1) << "all lines share x1";
            ASSERT_EQ(line.x2, history[n][0].x2) << "all lines share x2";
            minX1 = std::min(minX1, line.x1);
            maxX1 = std::max(maxX1, line.x1);
            minX2 = std::min(minX2, line.x2);
            maxX2 = std::max(maxX2, line.x2);
            minY1[i % 2] = std::min(minY1[i % 2], line.y1);
            maxY1[i % 2] = std::max(maxY1[i % 2], line.y1);
            minY2 = std::min(minY2, line.y2);
            maxY2 = std::max(maxY2, line.y2);
            if (n + 322 < static_cast<int>(history.size())) {
                ASSERT_EQ(history[n + 322][i].x1, line.x1) << "call " << n;
                ASSERT_EQ(history[n + 322][i].x2, line.x2) << "call " << n;
            }
            // Even lines travel 200 pixels each way at two a call, hence 100 calls out and 100
            // back; odd lines travel 202 and need 101 each way.
            const int yCycle = i % 2 == 0 ? 200 : 202;
            if (n >= 100 && n + yCycle < static_cast<int>(history.size())) {
                ASSERT_EQ(history[n + yCycle][i].y1, line.y1) << "call " << n << " line " << i;
                ASSERT_EQ(history[n + yCycle][i].y2, line.y2) << "call " << n << " line " << i;
            }
        }
    }
    // x2 swings over 322 pixels in 161 calls, in which x1 covers half as much: 203 - 161 = 42.
    EXPECT_EQ(minX1, 42);
    EXPECT_EQ(maxX1, 203);
    EXPECT_EQ(minX2, -1);
    EXPECT_EQ(maxX2, 321);
    EXPECT_EQ(minY1[0], 0);
    EXPECT_EQ(maxY1[0], 200);
    EXPECT_EQ(minY1[1], -1);
    EXPECT_EQ(maxY1[1], 201);
    EXPECT_EQ(minY2, 8);
    EXPECT_EQ(maxY2, 152);
    // A cycle shorter than the stated one would also pass the periodicity check above.
    EXPECT_NE(history[68 + 161][0].x2, history[68][0].x2);
    EXPECT_NE(history[200 + 100][0].y1, history[200][0].y1);
}

TEST_F(BouncingLinesTest, DrawsRedLinesClippedToTheFrame) {
    // BouncingLines draws over what the buffer holds, so leftovers must be cleared before pixels
    // are read.
    ColorFill(tempBackBuffer, nullptr, 0);
    BouncingLines();
    for (int i = 0; i < lineCount; ++i) {
        EXPECT_EQ(PixelAt(tempBackBuffer, 136, 3 * i + 2), lineIndex) << "start of line " << i;
    }
    // Stops at call 68, where x2 is 321, two columns past the right edge.
    for (int call = 2; call <= 68; ++call) {
        BouncingLines();
    }
    // The buffer has gathered the lines of many calls. Clearing it and drawing the current state
    // once more leaves the lines of call 68 alone.
    ColorFill(tempBackBuffer, nullptr, 0);
    DrawLine(tempBackBuffer, bouncingLinesState.lines);
    int redInLastColumn = 0;
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            const std::uint8_t index = PixelAt(tempBackBuffer, x, y);
            ASSERT_TRUE(index == 0 || index == lineIndex) << x << "," << y;
        }
        redInLastColumn += PixelAt(tempBackBuffer, 319, y) == lineIndex ? 1 : 0;
    }
    EXPECT_GT(redInLastColumn, 0) << "lines ending at x 321 still reach column 319";
    EXPECT_EQ(PixelAt(tempBackBuffer, 203, bouncingLinesState.lines[0].y1), lineIndex);
}

} // namespace
