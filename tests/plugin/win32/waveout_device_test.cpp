// npmod32.dll with a sound device: Wine's waveOut plays into ALSA's file plugin (the sound
// recorder, tests/wine/alsa_capture.conf.in), so what the plug-in's waveOut output sent is read
// back byte for byte and must be the module as the player renders it offline, from its first
// sample on.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <vector>

#include "music/modplug_exports.h"
#include "music/shared_library.h"
#include "player.h"
#include "tests/wine/captured_sound.h"

namespace {

TEST(WaveOutDevice, PlaysTheModuleAsRenderedOffline) {
    ASSERT_EQ(waveOutGetNumDevs(), 1u) << "the capturing device is not there";
    DeleteFileA(CapturedSoundFile().c_str());

    const SharedLibrary library = LoadSharedLibrary(NPMOD32_LIBRARY);
    ASSERT_NE(library, nullptr) << NPMOD32_LIBRARY;
    const ModPlugExports plugin = BindModPlugExports(library);
    ASSERT_TRUE(plugin.Complete());
    const ModPlugHandle player = plugin.createEx("loop|true");
    ASSERT_NE(player, 0u);
    ASSERT_EQ(plugin.load(player, VOBBEL_MODULE), 1);
    ASSERT_EQ(plugin.play(player), 1);
    Sleep(1500);
    EXPECT_EQ(plugin.stop(player), 1);
    EXPECT_EQ(plugin.destroy(player), 1);
    FreeSharedLibrary(library);

    auto captured = CapturedSamples();
    // When the device is reset, ALSA may fill the period it was writing with silence: that much
    // at the very end was not sent by the plug-in. No more than one of our buffers may go.
    const std::size_t bufferSamples = std::size_t{npmod32::kOutputRate} * 2 * 20 / 1000;
    std::size_t padding = 0;
    while (padding < captured.size() && captured[captured.size() - 1 - padding] == 0) {
        ++padding;
    }
    padding -= padding % 2; // whole stereo frames only
    ASSERT_LE(padding, bufferSamples) << "silence at the end of the capture";
    captured.resize(captured.size() - padding);
    // At least a second of stereo sound went through the three buffers, over and over.
    ASSERT_GT(captured.size(), std::size_t{npmod32::kOutputRate} * 2) << CapturedSoundFile();
    const int frames = static_cast<int>(captured.size() / 2);
    npmod32::PlayerOptions options;
    options.loop = true;
    const auto offline = npmod32::RenderModuleFile(VOBBEL_MODULE, options, frames);
    ASSERT_EQ(offline.size(), captured.size());
    std::size_t firstDifference = 0;
    while (firstDifference < captured.size() &&
           captured[firstDifference] == offline[firstDifference]) {
        ++firstDifference;
    }
    EXPECT_EQ(firstDifference, captured.size()) << "of " << captured.size() << " samples";
}

} // namespace
