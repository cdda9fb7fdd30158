// The windows the two pans show, frame by frame, and what reaches the frame from each.
#include <vector>

#include <gtest/gtest.h>

#include "demo/background_pans.h"
#include "demo/render_frame.h"
#include "demo_fixture.h"
#include "display/surface_set.h"

namespace {

class BackgroundPansTest : public DemoTest {
protected:
    // shown[f] is the pan state that frame f draws: the state left by frame f - 1.
    struct Shown {
        std::vector<PanState> background;
        std::vector<PanState> overlay;
    };

    // Records both pans before each RenderFrame, because rendering moves them on. The empty state
    // pushed first fills index 0, so that an index equals a frame number; RunRecording(1900) from
    // frame 0 therefore returns 1901 entries.
    static Shown RunRecording(std::uint32_t lastFrame) {
        Shown shown;
        shown.background.push_back({});
        shown.overlay.push_back({});
        while (frameCounter < lastFrame) {
            shown.background.push_back(backgroundPan);
            shown.overlay.push_back(overlayPan);
            RenderFrame();
        }
        return shown;
    }
};

void ExpectAt(const PanState& pan, std::int32_t x, std::int32_t y, const char* what, int frame) {
    EXPECT_EQ(pan.x, x) << what << " in frame " << frame;
    EXPECT_EQ(pan.y, y) << what << " in frame " << frame;
}

TEST_F(BackgroundPansTest, WindowsAtTheNamedFrames) {
    const Shown shown = RunRecording(1900);
    for (int f = 1; f <= 121; ++f) {
        ExpectAt(shown.background[f], 0, 0, "background", f);
    }
    // The background moves two pixels a frame: frames 122 to 281 are 160 steps and bring x to 320,
    // and only then does y start to change.
    ExpectAt(shown.background[122], 2, 0, "background", 122);
    ExpectAt(shown.background[281], 320, 0, "background", 281);
    ExpectAt(shown.background[282], 320, 2, "background", 282);
    ExpectAt(shown.background[641], 0, 0, "background", 641);
    EXPECT_EQ(shown.background[641].phase, 0);
    // The bound keeps f + 520 inside the recording, so the last frame compared with its successor
    // is 1380.
    for (int f = 122; f + 520 < static_cast<int>(shown.background.size()); ++f) {
        ExpectAt(shown.background[f + 520], shown.background[f].x, shown.background[f].y,
                 "background a circuit later", f);
    }

    for (int f = 1; f <= 601; ++f) {
        ExpectAt(shown.overlay[f], 0, 0, "overlay", f);
    }
    // Both coordinates gain 200 in the 100 frames after 601, then x alone covers the remaining 120
    // in 60 frames. With the three legs of 160 frames that follow, the circuit takes 100 + 60 + 3
    // * 160 = 640 frames.
    ExpectAt(shown.overlay[701], 200, 200, "overlay", 701);
    ExpectAt(shown.overlay[761], 320, 200, "overlay", 761);
    EXPECT_EQ(shown.overlay[761].phase, 1);
    ExpectAt(shown.overlay[921], 0, 200, "overlay", 921);
    ExpectAt(shown.overlay[1081], 320, 0, "overlay", 1081);
    ExpectAt(shown.overlay[1241], 0, 0, "overlay", 1241);
    for (int f = 601; f + 640 < static_cast<int>(shown.overlay.size()); ++f) {
        ExpectAt(shown.overlay[f + 640], shown.overlay[f].x, shown.overlay[f].y,
                 "overlay a circuit later", f);
    }
}

TEST_F(BackgroundPansTest, BackgroundFillsTheFrameOpaquelyFromItsWindow) {
    for (const std::uint32_t frame : {1u, 122u, 281u, 350u}) {
        // Stops one frame short, so that the RenderFrame below draws the named frame itself. The
        // frames must ascend, since RunUntilFrame cannot go back.
        RunUntilFrame(frame - 1);
        // A copy is needed: after RenderFrame the global already holds the next frame's window.
        const PanState pan = backgroundPan;
        RenderFrame();
        int mismatches = 0;
        for (std::int32_t y = 0; y < 200; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                // Mismatches are counted and reported once per frame, as a check on each pixel
                // could print 64,000 messages.
                mismatches += PixelAt(backBuffer, x, y) != BackgroundPixel(pan.x + x, pan.y + y);
            }
        }
        EXPECT_EQ(mismatches, 0) << "frame " << frame;
    }
}

// Below the second scroller's rows and before the lines start, the frame is the overlay where
// its artwork is non-zero and the background everywhere else.
TEST_F(BackgroundPansTest, OverlayCoversTheBackgroundOnlyWithItsArtwork) {
    for (const std::uint32_t frame : {601u, 701u}) {
        RunUntilFrame(frame - 1);
        // Both windows are saved before rendering, as each layer moves by its own schedule. Frame
        // 601 has the overlay at its origin and frame 701 has it at (200, 200).
        const PanState under = backgroundPan;
        const PanState over = overlayPan;
        RenderFrame();
        int mismatches = 0;
        int overlayPixels = 0;
        for (std::int32_t y = 31; y < 200; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                const std::uint8_t art = OverlayPixel(over.x + x, over.y + y);
                const std::uint8_t expected =
                    art != 0 ? art : BackgroundPixel(under.x + x, under.y + y);
                mismatches += PixelAt(backBuffer, x, y) != expected;
                overlayPixels += art != 0;
            }
        }
        EXPECT_EQ(mismatches, 0) << "frame " << frame;
        // Without this, an overlay sheet that was blank would pass the comparison above. About a
        // quarter of the 54,080 pixels compared should be artwork, so 1000 is a loose floor.
        EXPECT_GT(overlayPixels, 1000) << "frame " << frame;
    }
}

} // namespace
