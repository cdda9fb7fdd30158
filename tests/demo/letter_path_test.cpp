// The path tables' values and ranges, and the letter chain's motion along them.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "demo/letter_path.h"
#include "demo_fixture.h"
#include "display/drawing_operations.h"
#include "display/surface_set.h"

namespace {

class PathTables : public ::testing::Test {
protected:
    // The tables are built once for the whole suite, as these tests only read them and need no
    // display.
    static void SetUpTestSuite() { BuildPathTables(); }
};

TEST_F(PathTables, TellingEntries) {
    struct Entry {
        int n;
        int x;
        int y;
    };
    const Entry entries[] = {
        {0, 240, 100},        {1, 239, 100},        {45, 160, 114},       {90, 80, 100},
        {228, 151, 175},      {309, 142, 0},        {315, 159, 0},        {318, 167, 0},
        {327, 192, 0},        {359, 239, 95},       {360, 240, 100},      {540, 239, 159},
        {719, 239, 101},      {720, 160, 100},      {724, 160, 100},      {810, 145, 99},
        {720 + 634, 54, 117}, {720 + 655, 88, 172}, {720 + 700, 248, 22}, {1439, 279, 92},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(xPath[e.n], e.x) << "entry " << e.n;
        EXPECT_EQ(yPath[e.n], e.y) << "entry " << e.n;
    }
    // Entry 1438 has the same x as entry 1439, checked above.
    EXPECT_EQ(xPath[720 + 718], 279) << "the largest x comes twice";
}

TEST_F(PathTables, SegmentRanges) {
    struct Segment {
        int first;
        int last;
        int minX, maxX, minY, maxY;
    };
    // Both first and last are inclusive, and together the three segments cover entries 0 to 1439
    // without a gap.
    const Segment segments[] = {
        {0, 359, 80, 240, 0, 175},
        {360, 719, 80, 240, 100, 169},
        {720, 1439, 54, 279, 22, 172},
    };
    for (const Segment& s : segments) {
        // minmax_element takes a range that excludes its end, hence the + 1.
        const auto [minX, maxX] = std::minmax_element(xPath + s.first, xPath + s.last + 1);
        const auto [minY, maxY] = std::minmax_element(yPath + s.first, yPath + s.last + 1);
        EXPECT_EQ(*minX, s.minX) << "segment from " << s.first;
        EXPECT_EQ(*maxX, s.maxX) << "segment from " << s.first;
        EXPECT_EQ(*minY, s.minY) << "segment from " << s.first;
        EXPECT_EQ(*maxY, s.maxY) << "segment from " << s.first;
    }
}

TEST_F(PathTables, SecondSegmentRepeatsTheFirstSegmentsX) {
    for (int j = 0; j < 360; ++j) {
        EXPECT_EQ(xPath[360 + j], xPath[j]) << "j " << j;
    }
}

// Entries 310-325 lie above the frame before the clamp; 309, 326 and 327 truncate to 0 on their
// own. No other entry is 0 and none is negative.
TEST_F(PathTables, OnlyTheTopOfTheSecondLoopRidesOnRowZero) {
    // Collecting the entries and comparing whole lists catches both a missing zero row and an
    // extra one, and a failure prints which they are.
    std::vector<int> zeroRows;
    for (int n = 0; n < pathLength; ++n) {
        ASSERT_GE(yPath[n], 0) << "entry " << n;
        if (yPath[n] == 0) {
            zeroRows.push_back(n);
        }
    }
    std::vector<int> expected;
    for (int n = 309; n <= 327; ++n) {
        expected.push_back(n);
    }
    EXPECT_EQ(zeroRows, expected);
}

// The letter test draws each call into an empty frame and reads back the marker pixels (one per
// cell at its top-left), so it sees exactly which entry each cell was drawn at.
class LetterWaveTest : public DemoTest {
protected:
    struct Call {
        std::int32_t start;
        bool reverse;
        // Marker pixels drawn: position to cell, the later letter winning where two coincide.
        std::map<std::pair<int, int>, int> markers;
    };

    // The start index and direction are copied before LetterWave runs, since the call moves them
    // on to the next position. Clearing the buffer first means that the markers found belong to
    // this call alone.
    static Call DrawOneCall() {
        Call call{letterWaveState.waveIndex, letterWaveState.waveReverse != 0, {}};
        ColorFill(tempBackBuffer, nullptr, 0);
        LetterWave(sprites);
        for (std::int32_t y = 0; y < 200; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                const std::uint8_t index = PixelAt(tempBackBuffer, x, y);
                if (index != 0) {
                    // Markers are numbered from spriteFirst, so the difference is the cell, 0 to
                    // 11.
                    call.markers[{x, y}] = index - spriteFirst;
                }
            }
        }
        return call;
    }

    // Where cell 11 - q sits for q = 0..11 given the entries of its letters.
    static std::map<std::pair<int, int>, int> MarkersAt(const std::vector<int>& entries) {
        std::map<std::pair<int, int>, int> markers;
        for (std::size_t q = 0; q < entries.size(); ++q) {
            markers[{xPath[entries[q]], yPath[entries[q]]}] = 11 - static_cast<int>(q);
        }
        return markers;
    }

    // The twelve letters span 11 * 8 = 88 entries: from 1344 forward they reach 1432, and from
    // 1345 backward they reach 1257.
    static std::vector<int> Entries(int first, int step) {
        std::vector<int> entries;
        for (int q = 0; q < 12; ++q) {
            entries.push_back(first + step * q);
        }
        return entries;
    }
};

TEST_F(LetterWaveTest, TurnsAtBothEndsOfTheCycle) {
    // (call number, first entry drawn, step between letters)
    struct Expected {
        int call;
        int first;
        int step;
    };
    // Forward calls start at 0 to 1344. Call 1346 starts at 1345 with the chain laid out the other
    // way, and the start then falls to 96 at call 2595, where the last letter is at entry 8. Call
    // 2596 begins again at 0, so 3940 and 3941 repeat 1345 and 1346 one cycle later.
    const Expected checks[] = {
        {1, 0, 8},      {2, 1, 8},    {1345, 1344, 8}, {1346, 1345, -8}, {1347, 1344, -8},
        {2595, 96, -8}, {2596, 0, 8}, {2597, 1, 8},    {3940, 1344, 8},  {3941, 1345, -8},
    };
    std::size_t next = 0;
    for (int call = 1; call <= 3941; ++call) {
        // Every call is drawn, checked or not, because each one advances the state by a step. The
        // checks must stay in ascending order of call, as only the next one is looked at.
        const Call drawn = DrawOneCall();
        if (next < std::size(checks) && checks[next].call == call) {
            const Expected& e = checks[next++];
            EXPECT_EQ(drawn.start, e.first) << "call " << call;
            EXPECT_EQ(drawn.markers, MarkersAt(Entries(e.first, e.step))) << "call " << call;
        }
    }
    // Fails if a check was never reached, which would otherwise pass unnoticed.
    EXPECT_EQ(next, std::size(checks));
}

TEST_F(LetterWaveTest, RunsA2595CallCycleInsideTheTables) {
    int lowestForward = pathLength, highestForward = -1;
    int lowestBack = pathLength, highestBack = -1;
    for (int call = 1; call <= 2595; ++call) {
        const std::int32_t s = letterWaveState.waveIndex;
        const bool reverse = letterWaveState.waveReverse != 0;
        // The state is read before the call that uses it. Call 1346 gives 1345 and call 2595 gives
        // 1345 - 1249 = 96.
        ASSERT_EQ(s, call <= 1345 ? call - 1 : 1345 - (call - 1346)) << "call " << call;
        ASSERT_EQ(reverse, call > 1345) << "call " << call;
        if (reverse) {
            // Going back, the letters trail below the start, so the lowest entry used is 88 less
            // than s; going forward, the highest is 88 more.
            lowestBack = std::min(lowestBack, s - 88);
            highestBack = std::max(highestBack, s);
        } else {
            lowestForward = std::min(lowestForward, s);
            highestForward = std::max(highestForward, s + 88);
        }
        LetterWave(sprites);
    }
    EXPECT_EQ(lowestForward, 0);
    // The last forward start, 1344, plus 88, still inside the tables, whose last entry is 1439.
    EXPECT_EQ(highestForward, 1432);
    EXPECT_EQ(lowestBack, 8);
    EXPECT_EQ(highestBack, 1345);
    // Back at the start state after 1345 forward and 1250 backward calls, so the next call repeats
    // the first.
    EXPECT_EQ(letterWaveState.waveIndex, 0);
    EXPECT_EQ(letterWaveState.waveReverse, 0);
}

} // namespace
