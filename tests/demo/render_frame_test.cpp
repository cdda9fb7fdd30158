// The timeline: which layers a frame shows as the counter passes each threshold, and the
// counter's saturation.
#include <gtest/gtest.h>

#include "demo/background_pans.h"
#include "demo/horizontal_scroller.h"
#include "demo/letter_path.h"
#include "demo/render_frame.h"
#include "demo/vertical_scroller.h"
#include "demo_fixture.h"
#include "display/surface_set.h"

namespace {

// How many pixels of a frame come from each layer, told apart by their index ranges.
struct LayerPixels {
    int overlay = 0;
    int lines = 0;
    int letters = 0;
    int vertical = 0;
    int top = 0;
    int second = 0;
    int big = 0;
};

LayerPixels CountLayers(const IndexedSurface& frame) {
    LayerPixels count;
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            const std::uint8_t index = PixelAt(frame, x, y);
            count.overlay += InRange(index, overlayFirst, 10);
            count.lines += index == lineIndex;
            count.letters += InRange(index, spriteFirst, 12);
            count.vertical += InRange(index, verticalFirst, 16);
            count.top += InRange(index, topFontFirst, 8);
            count.second += InRange(index, secondFontFirst, 8);
            count.big += InRange(index, bigFontFirst, 8);
        }
    }
    return count;
}

using RenderFrameTest = DemoTest;

TEST_F(RenderFrameTest, LayersSwitchOnAfterTheirThresholds) {
    // (frame, layers expected to show): each layer first shows one frame after its threshold.
    struct Expected {
        std::uint32_t frame;
        bool overlay, lines, letters, vertical, top, second, big;
    };
    const Expected table[] = {
        {350, false, false, false, false, false, false, false},
        {351, false, false, false, false, false, true, false},
        {600, false, false, false, false, false, true, false},
        {601, true, false, false, false, false, true, false},
        {720, true, false, false, false, false, true, false},
        {721, true, true, false, false, false, true, false},
        {960, true, true, false, false, false, true, false},
        {961, true, true, true, false, false, true, false},
        {1500, true, true, true, false, false, true, false},
        {1501, true, true, true, true, true, true, false},
        // The big scroller's first call leaves its band empty; its second shows the first column.
        {2001, true, true, true, true, true, true, false},
        {2002, true, true, true, true, true, true, true},
    };
    for (const Expected& e : table) {
        RunUntilFrame(e.frame);
        const LayerPixels seen = CountLayers(backBuffer);
        EXPECT_EQ(seen.overlay > 0, e.overlay) << "frame " << e.frame;
        EXPECT_EQ(seen.lines > 0, e.lines) << "frame " << e.frame;
        EXPECT_EQ(seen.letters > 0, e.letters) << "frame " << e.frame;
        EXPECT_EQ(seen.vertical > 0, e.vertical) << "frame " << e.frame;
        EXPECT_EQ(seen.top > 0, e.top) << "frame " << e.frame;
        EXPECT_EQ(seen.second > 0, e.second) << "frame " << e.frame;
        EXPECT_EQ(seen.big > 0, e.big) << "frame " << e.frame;
    }
}

// Each layer lies over those before it: where two layers put a pixel on the same spot, the later
// one shows.
TEST_F(RenderFrameTest, LaterLayersCoverEarlierOnes) {
    RunUntilFrame(960);
    RenderFrame();
    // The first letter frame: cell 11 at entry 0, (240, 100), over lines and overlay alike.
    EXPECT_EQ(PixelAt(backBuffer, xPath[0], yPath[0]), spriteFirst + 11);
    EXPECT_EQ(PixelAt(backBuffer, xPath[88], yPath[88]), spriteFirst + 0);

    // The second scroller lies over the vertical columns; the big band over everything.
    RunUntilFrame(2600);
    int secondOverVertical = 0;
    int bigOverAll = 0;
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            const std::uint8_t index = PixelAt(backBuffer, x, y);
            if (y >= 150) {
                const std::uint8_t band = PixelAt(scrollResizeBuffer, x, y - 150);
                if (band != 0) {
                    ASSERT_EQ(index, band) << x << "," << y;
                    ++bigOverAll;
                }
            }
            if (y >= 24 && y <= 30 && x < 16) {
                const std::uint8_t strip = PixelAt(scrollBuffer2, x, y - 24);
                if (strip != 0) {
                    ASSERT_EQ(index, strip) << x << "," << y;
                    secondOverVertical += PixelAt(verticalScrollResizeBuffer, x, y) != 0;
                }
            }
        }
    }
    EXPECT_GT(bigOverAll, 0);
    EXPECT_GT(secondOverVertical, 0) << "no overlap to judge at this frame";
}

TEST_F(RenderFrameTest, CounterStopsAt10000WhileLayersAnimate) {
    RunUntilFrame(9999);
    for (int i = 0; i < 50; ++i) {
        const PanState pan = backgroundPan;
        const std::int32_t wave = letterWaveState.waveIndex;
        const std::int32_t step = secondScroller.state.subStep;
        const std::int32_t verticalStep = verticalScrollerState.subStep;
        RenderFrame();
        ASSERT_EQ(frameCounter, i == 0 ? 9999u + 1 : frameCounterLimit);
        EXPECT_TRUE(pan.x != backgroundPan.x || pan.y != backgroundPan.y);
        EXPECT_NE(wave, letterWaveState.waveIndex);
        EXPECT_NE(step, secondScroller.state.subStep);
        EXPECT_NE(verticalStep, verticalScrollerState.subStep);
    }
}

} // namespace
