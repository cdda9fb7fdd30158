// vornix.exe where the display cannot switch to 320x200x8: Wine outside a virtual desktop
// refuses the mode, as a driver without it would. The program reports the failing step with
// its status, only after it has given the display back, and ends with exit code 0.
#include <gtest/gtest.h>

#include "demo_process.h"

namespace {

TEST(VornixExeWithoutTheMode, ReportsTheModeFailureAfterGivingTheDisplayBack) {
    const DisplaySize desktop = CurrentDisplay();
    Demo demo("no-mode", true, true);
    ASSERT_TRUE(demo.Start());
    HWND box = WaitForMessageBox(demo, [&] {
        const DisplaySize now = CurrentDisplay();
        EXPECT_EQ(now.width, desktop.width) << "the display mode changed";
        EXPECT_EQ(now.height, desktop.height) << "the display mode changed";
    });
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(MessageBoxCaption(box), "Vornix");
    // E_NOTIMPL is Wine's answer to a mode it cannot set.
    EXPECT_EQ(MessageBoxText(box), "Couldn't set display mode. Error = 0x80004001");
    EXPECT_EQ(DismissAndWaitForExit(demo, box), 0u);
}

} // namespace
