// Every failure row of vornix.exe, seen from outside as a user sees it: the program of the test
// build, in which one call can be made to fail (tests/faults, chosen with VORNIX_FAULT), started
// from a folder of its own. Each case fails one call and watches the boxes open one after the
// other: their captions and texts, the main window owning "Set palette failed", the display
// back at the desktop's mode whenever the report is on screen, and the exit code.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "demo_process.h"
#include "failure_rows.h"

namespace {

// The VORNIX_FAULT text that names the row's call.
std::string FaultText(const FailureRow& row) {
    const char* const points[] = {"display-step",   "offscreen-surface", "asset",
                                  "create-palette", "attach-palette",    "flip"};
    return std::string(points[static_cast<int>(row.point)]) + ":" + std::to_string(row.number) +
           ":" + Hex(row.status);
}

class FailureRowOfVornixExe : public testing::TestWithParam<FailureRow> {};

TEST_P(FailureRowOfVornixExe, ShowsItsBoxesOnceTheDisplayIsGivenBack) {
    const FailureRow& row = GetParam();
    const DisplaySize desktop = CurrentDisplay();
    Demo demo(row.name, true, false);
    // The program inherits the variable.
    ASSERT_TRUE(SetEnvironmentVariableA("VORNIX_FAULT", FaultText(row).c_str()));
    ASSERT_TRUE(demo.Start());
    SetEnvironmentVariableA("VORNIX_FAULT", nullptr);

    for (const ExpectedBox& expected : row.boxes) {
        HWND box = WaitForMessageBox(demo, [] {});
        ASSERT_NE(box, nullptr) << "no box \"" << expected.text << "\"";
        EXPECT_EQ(MessageBoxCaption(box), "Vornix");
        EXPECT_EQ(MessageBoxText(box), expected.text);
        if (expected.owner == BoxOwner::desktop) {
            const DisplaySize now = CurrentDisplay();
            EXPECT_EQ(now.width, desktop.width) << "the report is shown before the display is back";
            EXPECT_EQ(now.height, desktop.height)
                << "the report is shown before the display is back";
        } else {
            const auto windows = demo.Windows("Surface");
            ASSERT_EQ(windows.size(), 1u);
            EXPECT_EQ(GetWindow(box, GW_OWNER), windows.front()) << "not the main window's box";
        }
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        for (DWORD waited = 0; waited < 5000 && IsWindow(box); waited += 20) {
            Sleep(20);
        }
    }
    EXPECT_EQ(demo.WaitForExit(10000), static_cast<DWORD>(row.exitCode));
    EXPECT_TRUE(demo.Windows("#32770").empty()) << "a box more than the row's";
    const DisplaySize after = CurrentDisplay();
    EXPECT_EQ(after.width, desktop.width);
    EXPECT_EQ(after.height, desktop.height);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, FailureRowOfVornixExe, testing::ValuesIn(FailureRows()),
                         [](const testing::TestParamInfo<FailureRow>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
