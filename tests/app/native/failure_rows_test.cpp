// Every failure row of the native program, through its real shell, display, assets and rules:
// SDL's dummy video driver and no X display, so a message box only reaches stderr. Each case
// makes one call fail (tests/faults) and runs the whole program. The user sees exactly the
// row's boxes, the report only once the display is given back, and the program ends with the
// row's exit code; the offscreen surfaces made before the failure are still there when Cleanup
// gives the display back, and nothing of the display is left afterwards. In the sanitizer build
// every case is also a leak check of the program's whole run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/init_app.h"
#include "app/native/shell.h"
#include "display/native/sdl_display.h"
#include "display/surface_set.h"
#include "failure_rows.h"
#include "injected_faults.h"

namespace {

int OffscreenSurfacesThatExist() {
    int count = 0;
    for (const OffscreenSurfaceDescription& description : offscreenSurfaces) {
        count += description.surface->Exists() ? 1 : 0;
    }
    return count;
}

bool DisplayIsGone() {
    return DisplayWindow() == nullptr && !primary.Exists() && !backBuffer.Exists() &&
           OffscreenSurfacesThatExist() == 0;
}

struct SeenBox {
    MessageBoxOwner owner;
    std::string text;
    bool displayGone;
};

// The real platform, watched where the rules call it: what each box says and whether the
// display was gone when it opened, and what existed when the display was given back.
class WatchedPlatform final : public NativePlatform {
public:
    void ShowMessageBox(MessageBoxOwner owner, const char* text) override {
        boxes.push_back({owner, text, DisplayIsGone()});
        NativePlatform::ShowMessageBox(owner, text);
    }
    void ReleaseDisplay() override {
        if (surfacesAtRelease < 0) {
            surfacesAtRelease = OffscreenSurfacesThatExist();
        }
        NativePlatform::ReleaseDisplay();
    }

    std::vector<SeenBox> boxes;
    int surfacesAtRelease = -1;
};

class FailureRowOfTheProgram : public testing::TestWithParam<FailureRow> {};

TEST_P(FailureRowOfTheProgram, ShowsItsBoxesOnceTheDisplayIsGiveBack) {
    const FailureRow& row = GetParam();
    // A display driver asked for by name, which shows nothing; and no X display, so that no box
    // can wait for a click.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    InjectFault(row.point, row.number, row.status);
    WatchedPlatform platform;
    const int exitCode = RunProgram(platform);
    SDL_Quit();

    EXPECT_EQ(exitCode, row.exitCode);
    ASSERT_EQ(platform.boxes.size(), row.boxes.size());
    for (std::size_t i = 0; i < row.boxes.size(); ++i) {
        const SeenBox& seen = platform.boxes[i];
        EXPECT_EQ(seen.text, row.boxes[i].text);
        if (row.boxes[i].owner == BoxOwner::desktop) {
            EXPECT_EQ(seen.owner, MessageBoxOwner::desktop) << seen.text;
            EXPECT_TRUE(seen.displayGone) << "shown before the display was given back";
        } else {
            EXPECT_EQ(seen.owner, MessageBoxOwner::mainWindow) << seen.text;
        }
    }
    EXPECT_EQ(platform.surfacesAtRelease, row.offscreenSurfacesMade);
    EXPECT_TRUE(DisplayIsGone());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, FailureRowOfTheProgram, testing::ValuesIn(FailureRows()),
                         [](const testing::TestParamInfo<FailureRow>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
