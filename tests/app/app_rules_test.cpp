// The program's rules (start-up order, failure rows, main loop, shutdown) on a recording
// platform, with the real demo, assets and music binding. The plug-in beside this test is a
// recording stand-in, and the platform writes its calls into the same log, so the order of
// platform and music calls is seen as one sequence.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cleanup.h"
#include "app/error_report.h"
#include "app/exit_codes.h"
#include "app/init_app.h"
#include "app/main_loop.h"
#include "demo/render_frame.h"
#include "music/module_player.h"
#include "recording_platform.h"
#include "tests/music/call_log.h"

namespace {

using Calls = std::vector<std::string>;

Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Platform calls appear as "[Call]", the plug-in's own lines as it writes them.
const Calls startUp{"[ResolveBaseDir]", "[CreateLinePen]", "loaded", "[CreateWindows]",
                    "[InitDisplay]"};
const Calls ready{"[ShowMainWindow]", "[CreatePalette]", "[AttachPalette]"};
const Calls music{"CreateEx(loop|true) = 7", "SetWindow", "Load(7, /demo/vobbel.mod)",
                  "SetCurrentPosition(7, 1)", "Play(7)"};
// The display is given back before the music stops, and the report comes after both.
const Calls failedStartUpEnds{"[SendDestroy]", "[ReleaseDisplay]", "unloaded", "[ShowMessageBox]",
                              "[PostQuit]"};
const Calls musicStops{"Stop(7)", "Destroy(7)", "unloaded"};

struct Row {
    const char* name;
    std::function<void(RecordingPlatform&)> arrange;
    int exitCode;
    Calls sequence;
    std::vector<RecordedBox> boxes;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<Row> rows{
    {"InvalidPath",
     [](RecordingPlatform& p) { p.failResolveBaseDir = true; },
     exitNoPathOrPen,
     {"[ResolveBaseDir]", "[ShowMessageBox]"},
     {{MessageBoxOwner::none, "Invalid path"}}},
    {"NoPen",
     [](RecordingPlatform& p) { p.failLinePen = true; },
     exitNoPathOrPen,
     {"[ResolveBaseDir]", "[CreateLinePen]", "[ShowMessageBox]"},
     {{MessageBoxOwner::none, "Cannot create pen"}}},
    {"DisplayFails",
     [](RecordingPlatform& p) { p.failInitDisplay = true; },
     exitNormal,
     Join({startUp, failedStartUpEnds}),
     {{MessageBoxOwner::desktop, "Couldn't set display mode. Error = 0x80004005"}}},
    {"AssetFails",
     [](RecordingPlatform& p) { p.wrongSizeSprites = true; },
     exitNormal,
     Join({startUp, {"[ShowMainWindow]"}, failedStartUpEnds}),
     {{MessageBoxOwner::desktop, "Couldn't load IDB_SPRITES"}}},
    {"PaletteCannotBeMade",
     [](RecordingPlatform& p) { p.failCreatePalette = true; },
     exitNormal,
     Join({startUp, {"[ShowMainWindow]", "[CreatePalette]"}, failedStartUpEnds}),
     {{MessageBoxOwner::desktop, "Couldn't load palette."}}},
    {"PaletteAttachFails",
     [](RecordingPlatform& p) { p.failAttachPalette = true; },
     exitNormal,
     Join({startUp, ready, {"[ShowMessageBox]"}, failedStartUpEnds}),
     {{MessageBoxOwner::mainWindow, "Set palette failed"},
      {MessageBoxOwner::desktop, "Couldn't load palette."}}},
    {"FlipFails",
     [](RecordingPlatform& p) { p.failingFlip = 2; },
     exitFlipFailed,
     Join({startUp,
           ready,
           music,
           {"[Flip]", "[Flip]", "[SendDestroy]", "[ReleaseDisplay]"},
           musicStops,
           {"[ShowMessageBox]", "[PostQuit]"}}),
     {{MessageBoxOwner::desktop, "Unable to flip video buffers"}}},
    {"Escape",
     [](RecordingPlatform& p) { p.flipsBeforeEscape = 3; },
     exitNormal,
     Join({startUp,
           ready,
           music,
           {"[Flip]", "[Flip]", "[Flip]", "[TakeEscape]", "[SendDestroy]", "[ReleaseDisplay]"},
           musicStops,
           {"[PostQuit]", "[TakeQuit]"}}),
     {}},
};

class ProgramRules : public testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        logPath_ = std::filesystem::temp_directory_path() /
                   ("vornix-app-player-" + std::to_string(::getpid()) + ".log");
        StartCallLog(logPath_.string());
    }
    void TearDown() override {
        ShutdownMusic();
        ::unsetenv("VORNIX_PLAYER_LOG");
        std::filesystem::remove(logPath_);
    }

    // The log without the window's address, which differs from run to run.
    std::vector<std::string> Sequence() const {
        std::vector<std::string> lines = ReadCallLog(logPath_.string());
        for (std::string& line : lines) {
            if (line.starts_with("SetWindow(")) {
                line = "SetWindow";
            }
        }
        return lines;
    }

    std::filesystem::path logPath_;
};

TEST_P(ProgramRules, FollowsItsRow) {
    const Row& row = GetParam();
    RecordingPlatform platform;
    row.arrange(platform);
    const std::uint32_t framesBefore = frameCounter;

    EXPECT_EQ(RunProgram(platform), row.exitCode);

    EXPECT_EQ(Sequence(), row.sequence);
    EXPECT_EQ(platform.boxes, row.boxes);
    // One frame is composed for each flip, and none before the loop.
    EXPECT_EQ(frameCounter - framesBefore, static_cast<std::uint32_t>(platform.flips));
    EXPECT_FALSE(errorPending);

    // A second shutdown makes no call into the plug-in and shows nothing again.
    Cleanup(platform);
    EXPECT_EQ(Sequence(), Join({row.sequence, {"[ReleaseDisplay]"}}));
    EXPECT_EQ(platform.boxes, row.boxes);
}

// The loop a browser drives: StartProgram, then one RunMainLoopStep per frame from its frame
// callback. Turn by turn it makes the same calls, shows the same boxes and ends with the same
// code as RunProgram, each turn taking the waiting messages and then at most one frame.
TEST_P(ProgramRules, FollowsItsRowOneLoopTurnAtATime) {
    const Row& row = GetParam();
    RecordingPlatform platform;
    row.arrange(platform);

    std::optional<int> exitCode = StartProgram(platform);
    int turns = 0;
    while (!exitCode && turns < 100) {
        const int flipsBefore = platform.flips;
        exitCode = RunMainLoopStep(platform);
        ++turns;
        EXPECT_LE(platform.flips - flipsBefore, 1) << "turn " << turns;
    }

    ASSERT_TRUE(exitCode.has_value()) << "the loop did not end";
    EXPECT_EQ(*exitCode, row.exitCode);
    EXPECT_EQ(Sequence(), row.sequence);
    EXPECT_EQ(platform.boxes, row.boxes);
    EXPECT_FALSE(errorPending);
}

INSTANTIATE_TEST_SUITE_P(FailureRowsAndNormalEnd, ProgramRules, testing::ValuesIn(rows),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ProgramRules, AttachesTheDemoPaletteAndClearsAnOldReport) {
    RecordingPlatform platform;
    SetErrorText("left over");
    ASSERT_EQ(InitApp(platform), 1);
    EXPECT_STREQ(errorText, "");
    // The colours come from the palette resource, not the 3-3-2 cube it starts from.
    EXPECT_EQ(platform.createdPalette[30], (PaletteEntry{255, 0, 0, 0}));
    EXPECT_EQ(platform.createdPalette[1], (PaletteEntry{0xe1, 0x00, 0xdf, 0}));
    EXPECT_EQ(platform.createdPalette[255], (PaletteEntry{0, 0, 0, 0}));
    platform.ReleaseDisplay();
}

TEST_F(ProgramRules, ModulePathThatDoesNotFitStartsNoMusic) {
    // Paths end at 260 characters on this platform. A directory of 250 characters, the separator
    // and the file name make 261, which would be cut to name another file: no music instead.
    RecordingPlatform platform;
    const std::string longDir = "/" + std::string(249, 'd');
    std::snprintf(baseDir, sizeof baseDir, "%s", longDir.c_str());
    ASSERT_EQ(InitApp(platform), 1);
    // The plug-in was loaded, and nothing was asked of it after the palette.
    const Calls sequence = Sequence();
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "loaded"), 1);
    EXPECT_EQ(sequence.back(), "[AttachPalette]");
    platform.ReleaseDisplay();
}

} // namespace
