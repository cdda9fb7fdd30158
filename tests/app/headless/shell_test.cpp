// The headless platform under the program's real rules: the demo starts without a plug-in, a
// window or a sound device, the frame source hands out the frames in order, and the shutdown
// gives the surface set back.
#include <gtest/gtest.h>

#include "app/cleanup.h"
#include "app/error_report.h"
#include "app/headless/shell.h"
#include "app/init_app.h"
#include "assets/palette.h"
#include "demo/render_frame.h"
#include "display/surface_set.h"

namespace {

// This program's folder holds no npmod32 library, so a start-up that loaded the plug-in would
// stop at its first step with "Unable to load npmod32.so".
TEST(HeadlessPlatform, StartsTheDemoWithoutThePlugInAndHandsOutFramesInOrder) {
    HeadlessPlatform platform("headless_test");
    testing::internal::CaptureStderr();
    ASSERT_EQ(StartApp(platform), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(errorPending);

    // The palette is the one the start-up attached, and the frames start at the first.
    EXPECT_EQ(platform.AttachedPalette(),
              LoadPalette(PaletteSource::FromResource(paletteResource)));
    EXPECT_EQ(platform.FramesShown(), 0u);
    for (std::uint32_t frame = 1; frame <= 3; ++frame) {
        const IndexedSurface& shown = platform.NextFrame();
        EXPECT_EQ(&shown, &backBuffer);
        EXPECT_EQ(platform.FramesShown(), frame);
        EXPECT_EQ(frameCounter, frame);
    }
    EXPECT_EQ(backBuffer.width, screenWidth);
    EXPECT_EQ(backBuffer.height, screenHeight);

    // Escape's road: the window goes, the display is given back, the quit message waits.
    EXPECT_FALSE(platform.HasPendingEvent());
    platform.SendDestroy();
    EXPECT_EQ(platform.MainWindow(), nullptr);
    EXPECT_FALSE(backBuffer.Exists());
    EXPECT_FALSE(tempBackBuffer.Exists());
    ASSERT_TRUE(platform.HasPendingEvent());
    EXPECT_EQ(platform.TakeEvent(), 0);
    EXPECT_EQ(platform.Flip(), statusFail);
}

TEST(HeadlessPlatform, APendingReportIsWrittenOnStderrWithTheProgramsName) {
    HeadlessPlatform platform("vornix-capture");
    ASSERT_EQ(StartApp(platform), 1);
    errorPending = true;
    SetErrorText("Couldn't load %s", "IDB_FONT");
    testing::internal::CaptureStderr();
    Cleanup(platform);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vornix-capture: Couldn't load IDB_FONT\n");
    EXPECT_FALSE(errorPending);
    EXPECT_FALSE(surface1.Exists());
}

} // namespace
