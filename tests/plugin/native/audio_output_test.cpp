// What really leaves the plug-in through SDL: the disk driver writes the device's stream to a
// file in real time; the dummy driver takes it and throws it away; a driver that does not exist
// stands for a machine without a sound card.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "pcm_stats.h"
#include "player.h"
#include "plugin_library.h"
#include "test_paths.h"

namespace {

using namespace std::chrono_literals;

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plugin.IsBound()) << plugin.Error(); }

    // Starts the module the way the demo does.
    ModPlugHandle StartDemoMusic() {
        const ModPlugHandle player = plugin.createEx("loop|true");
        EXPECT_NE(player, 0u);
        plugin.setWindow(player, nullptr);
        plugin.load(player, VobbelModulePath().c_str());
        plugin.setCurrentPosition(player, 1);
        return player;
    }

    PluginLibrary plugin{PluginLibraryPath()};
};

TEST_F(AudioOutputTest, TheSongReachesTheDeviceWhilePlayRunsInTheBackground) {
    const std::filesystem::path dir = ScratchDir("disk");
    const std::filesystem::path file = dir / "output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

    const ModPlugHandle player = StartDemoMusic();
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(plugin.play(player), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms) << "Play must not block";
    std::this_thread::sleep_for(1500ms);
    int levels[4] = {};
    ASSERT_EQ(plugin.getVUMeter(player, levels, 4), 4);
    EXPECT_GT(levels[0] + levels[1] + levels[2] + levels[3], 0) << "something is sounding";
    EXPECT_EQ(plugin.stop(player), 1);

    const std::vector<std::int16_t> written = ReadPcmFile(file.string());
    // The disk driver paces itself like a sound card: about 1.5 s went out.
    ASSERT_GT(written.size(), 2u * npmod32::kOutputRate / 2) << "at least half a second";
    EXPECT_LT(written.size(), 2u * npmod32::kOutputRate * 4);
    EXPECT_GT(Rms(written), 500.0);
    EXPECT_LT(Rms(written), 16000.0);
    // Bit for bit what the player renders offline: no conversion on the way. SDL sends silence
    // until the device is unpaused, so both start at their first sound.
    const std::vector<std::int16_t> offline =
        npmod32::RenderModuleFile(VobbelModulePath(), npmod32::ParseOptions("loop|true"),
                                  static_cast<int>(written.size() / 2));
    ASSERT_EQ(offline.size(), written.size());
    const auto sounding = [](std::int16_t value) { return value != 0; };
    const auto heard = std::find_if(written.begin(), written.end(), sounding);
    const auto rendered = std::find_if(offline.begin(), offline.end(), sounding);
    EXPECT_LE(heard - written.begin(), 2 * 4096) << "silence before the song";
    const auto compared = std::min(written.end() - heard, offline.end() - rendered);
    EXPECT_GT(compared, npmod32::kOutputRate);
    EXPECT_TRUE(std::equal(heard, heard + compared, rendered));

    // Stopped means stopped: the file does not grow any more.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(std::filesystem::file_size(file), written.size() * 2);
    EXPECT_EQ(plugin.destroy(player), 1);
    std::filesystem::remove_all(dir);
}

TEST_F(AudioOutputTest, ADeviceThatDiscardsTheSoundIsStillPlayedTo) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const ModPlugHandle player = StartDemoMusic();
    ASSERT_EQ(plugin.play(player), 1);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(plugin.setCurrentPosition(player, 2), 1) << "moving while the output runs";
    EXPECT_EQ(plugin.stop(player), 1);
    EXPECT_EQ(plugin.play(player), 1) << "resumes after a stop";
    EXPECT_EQ(plugin.destroy(player), 1) << "destroyed without a stop";
}

TEST_F(AudioOutputTest, WithoutADevicePlayFailsAndNothingElseChanges) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const ModPlugHandle player = StartDemoMusic();
    EXPECT_EQ(plugin.play(player), 0);
    EXPECT_EQ(plugin.play(player), 0);
    EXPECT_EQ(plugin.setCurrentPosition(player, 1), 1);
    int levels[4] = {};
    EXPECT_EQ(plugin.getVUMeter(player, levels, 4), 4);
    EXPECT_EQ(plugin.stop(player), 1);
    EXPECT_EQ(plugin.destroy(player), 1);
}

TEST(AudioOutputUnload, UnloadingTheLibraryWhilePlayingClosesTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        PluginLibrary plugin(PluginLibraryPath());
        ASSERT_TRUE(plugin.IsBound()) << plugin.Error();
        const ModPlugHandle player = plugin.createEx("loop|true");
        ASSERT_EQ(plugin.load(player, VobbelModulePath().c_str()), 1);
        ASSERT_EQ(plugin.play(player), 1);
        std::this_thread::sleep_for(100ms);
    }
    // Loaded again, the library starts from a clean table.
    PluginLibrary plugin(PluginLibraryPath());
    ASSERT_TRUE(plugin.IsBound()) << plugin.Error();
    EXPECT_EQ(plugin.createEx(""), 1u);
}

} // namespace
