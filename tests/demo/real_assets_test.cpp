// The demo over the generated artwork, letters and fonts: frames use only the layers' own
// palette indices, the big band covers whatever lies under it, and a reset replays the demo
// frame for frame.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "assets/load_assets.h"
#include "demo/render_frame.h"
#include "demo_fixture.h"
#include "display/surface_set.h"

namespace {

class RealAssetsTest : public DemoTest {
protected:
    void SetUp() override {
        DemoTest::SetUp();
        ASSERT_EQ(LoadAssets(nullptr), 1) << failedAssetName;
    }
};

std::vector<std::uint8_t> FrameOf(const IndexedSurface& surface) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < surface.height; ++y) {
        pixels.insert(pixels.end(), surface.Row(y), surface.Row(y) + surface.width);
    }
    return pixels;
}

// Indices 0-18 are the artworks, letters and fonts, 30 the red pen; nothing else is painted.
TEST_F(RealAssetsTest, FramesUseOnlyTheLayersIndices) {
    int bandPixels = 0;
    while (frameCounter < 2700) {
        RenderFrame();
        if (frameCounter % 10 != 0) {
            continue;
        }
        for (std::int32_t y = 0; y < 200; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                const std::uint8_t index = PixelAt(backBuffer, x, y);
                ASSERT_TRUE(index <= 18 || index == lineIndex)
                    << int{index} << " at " << x << "," << y << " in frame " << frameCounter;
                if (y >= 150 && frameCounter > 2000) {
                    const std::uint8_t band = PixelAt(scrollResizeBuffer, x, y - 150);
                    if (band != 0) {
                        ASSERT_EQ(index, band) << x << "," << y << " in frame " << frameCounter;
                        ASSERT_TRUE(band >= 11 && band <= 17);
                        ++bandPixels;
                    }
                }
            }
        }
    }
    EXPECT_GT(bandPixels, 0);
}

TEST_F(RealAssetsTest, ResetReplaysTheSameFrames) {
    const std::uint32_t checkpoints[] = {350, 961, 1700, 2600};
    std::vector<std::vector<std::uint8_t>> first;
    for (const std::uint32_t frame : checkpoints) {
        RunUntilFrame(frame);
        first.push_back(FrameOf(backBuffer));
    }
    ResetDemoState();
    ASSERT_EQ(frameCounter, 0u);
    for (std::size_t i = 0; i < std::size(checkpoints); ++i) {
        RunUntilFrame(checkpoints[i]);
        EXPECT_EQ(FrameOf(backBuffer), first[i]) << "frame " << checkpoints[i];
    }
}

} // namespace
