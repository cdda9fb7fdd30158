// LoadPlayer from this program's own folder, where the build puts the recording player beside it.
#include "music/module_player.h"

#include "call_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(LoadPlayer, TakesThePlayerBesideTheProgram) {
    const std::string log =
        (std::filesystem::path(testing::TempDir()) / "program-folder-player.log").string();
    StartCallLog(log);
    // The working directory has no player: only the program's folder can supply it.
    std::filesystem::current_path(FOLDER_WITHOUT_PLAYER_DIR);

    EXPECT_EQ(LoadPlayer(), 1);
    EXPECT_EQ(StartMusic("vobbel.mod", nullptr), 1);
    ShutdownMusic();
    EXPECT_EQ(ReadCallLog(log),
              (std::vector<std::string>{"loaded", "CreateEx(loop|true) = 7", "SetWindow(7, 0)",
                                        "Load(7, vobbel.mod)", "SetCurrentPosition(7, 1)",
                                        "Play(7)", "Stop(7)", "Destroy(7)", "unloaded"}));
}

} // namespace
