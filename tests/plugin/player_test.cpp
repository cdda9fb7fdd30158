// The player behind the exports, driven directly: options, positions and the song's end.
#include <algorithm>

#include <gtest/gtest.h>

#include "module_facts.h"
#include "pcm_stats.h"
#include "player.h"
#include "test_paths.h"

namespace {

using npmod32::kOutputRate;
using npmod32::Player;
using npmod32::PlayerOptions;

TEST(PlayerOptions, KeyValuePairsSeparatedByBars) {
    struct Case {
        const char* text;
        bool loop;
        int volume;
    };
    // Text is read as key, value, key, value: "true|loop" is a key "true" with the value "loop",
    // so looping stays off. Unknown keys are passed over together with their value, and a last key
    // without a value changes nothing. Keys are case-sensitive, and a volume that is too large,
    // negative or not wholly a number leaves the default of 100.
    const Case cases[] = {
        {nullptr, false, 100},
        {"", false, 100},
        {"loop|true", true, 100},
        {"loop|1", true, 100},
        {"loop|false", false, 100},
        {"loop|yes", false, 100},
        {"loop", false, 100},
        {"loop|true|volume|80", true, 80},
        {"volume|80|loop|true", true, 80},
        {"colour|red|loop|true", true, 100},
        {"loop|true|colour", true, 100},
        {"true|loop", false, 100},
        {"volume|250", false, 100},
        {"volume|0", false, 0},
        {"volume|-5", false, 100},
        {"volume|8x", false, 100},
        {"LOOP|true", false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(null)" : c.text);
        const PlayerOptions options = npmod32::ParseOptions(c.text);
        EXPECT_EQ(options.loop, c.loop);
        EXPECT_EQ(options.volume, c.volume);
    }
}

// Renders in blocks of at most 1024 frames, carrying on from wherever the player stands. A frame
// is two values, left and right, hence the doubled offset: 44100 frames make 43 full blocks and a
// last one of 68.
std::vector<std::int16_t> Render(Player& player, int frames) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * 2);
    for (int done = 0; done < frames; done += 1024) {
        player.Render(pcm.data() + done * 2, std::min(1024, frames - done));
    }
    return pcm;
}

class PlayerWithModule : public ::testing::Test {
protected:
    void SetUp() override {
        facts = ReadModuleFacts(VobbelModulePath());
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // length and time in facts.
        ASSERT_TRUE(facts.loaded);
    }
    ModuleFacts facts;
};

TEST_F(PlayerWithModule, WithoutLoopTheSongEndsInSilence) {
    Player player(npmod32::ParseOptions(""));
    ASSERT_TRUE(player.Load(VobbelModulePath().c_str()));
    // Rounded down to stay before the end: a song of 65900 ms is rendered for 65 s here, and the 3
    // s that follow carry it past the end.
    const int seconds = facts.totalTimeMs / 1000;
    Render(player, seconds * kOutputRate);
    EXPECT_FALSE(player.HasEnded()) << "not yet at " << seconds << " s";
    Render(player, 3 * kOutputRate);
    EXPECT_TRUE(player.HasEnded());
    EXPECT_EQ(Rms(Render(player, kOutputRate)), 0.0);
    // Going back to the start sounds again.
    ASSERT_TRUE(player.SetPosition(1));
    EXPECT_FALSE(player.HasEnded());
    EXPECT_GT(Rms(Render(player, kOutputRate)), 500.0);
}

TEST_F(PlayerWithModule, WithLoopTheSongStartsAgain) {
    Player player(npmod32::ParseOptions("loop|true"));
    ASSERT_TRUE(player.Load(VobbelModulePath().c_str()));
    // The extra second makes up for the rounding, so the song has surely wrapped: 65900 ms gives
    // 66 s.
    Render(player, (facts.totalTimeMs / 1000 + 1) * kOutputRate);
    // Each second is judged alone, so a silent one cannot hide behind a loud neighbour.
    for (int second = 0; second < 3; ++second) {
        EXPECT_GT(Rms(Render(player, kOutputRate)), 500.0) << "second " << second;
    }
    EXPECT_FALSE(player.HasEnded());
}

TEST_F(PlayerWithModule, PositionOneIsTheSongsBeginning) {
    const std::vector<std::int16_t> fresh =
        npmod32::RenderModuleFile(VobbelModulePath(), {}, kOutputRate);
    ASSERT_EQ(fresh.size(), 2u * kOutputRate);

    Player player({});
    ASSERT_TRUE(player.Load(VobbelModulePath().c_str()));
    ASSERT_TRUE(player.SetPosition(2));
    const std::vector<std::int16_t> second = Render(player, kOutputRate);
    EXPECT_NE(second, fresh) << "order 1 is not order 0";
    ASSERT_TRUE(player.SetPosition(1));
    // Notes of order 1 may still ring for a moment; after that it is the beginning again.
    const std::vector<std::int16_t> again = Render(player, kOutputRate);
    // A quarter of a second, counted in values rather than frames: at 44100 Hz, 22050 values or
    // 11025 frames.
    const std::size_t skip = 2 * kOutputRate / 4;
    EXPECT_TRUE(std::equal(again.begin() + skip, again.end(), fresh.begin() + skip));

    // Positions count from 1, so the valid range is 1 to the song's length, both included.
    EXPECT_FALSE(player.SetPosition(0));
    EXPECT_FALSE(player.SetPosition(-1));
    EXPECT_FALSE(player.SetPosition(facts.length + 1));
    EXPECT_TRUE(player.SetPosition(facts.length));
}

TEST_F(PlayerWithModule, RendererPiecesOfAnySizeJoinUpAndSkipLandsOnTheSameSample) {
    // Ten seconds in one block, as the program's own calls would have it played.
    const int total = 10 * kOutputRate;
    const std::vector<std::int16_t> whole = npmod32::RenderModuleFile(
        VobbelModulePath(), npmod32::ParseOptions(npmod32::kDemoOptions), total);
    ASSERT_EQ(whole.size(), 2u * total);

    npmod32::ModuleRenderer pieces(npmod32::ParseOptions(npmod32::kDemoOptions));
    ASSERT_TRUE(pieces.Load(VobbelModulePath().c_str()));
    std::vector<std::int16_t> joined;
    // One round of these is 46017 frames. At 44100 Hz the total of 441000 takes nine rounds and
    // part of a tenth, whose 44100 piece is cut to 24933. A renderer that lost or repeated frames
    // between calls would shift everything after the first seam.
    const int sizes[] = {1, 7, 1024, 882, 44100, 3};
    for (int piece = 0; static_cast<int>(joined.size() / 2) < total; ++piece) {
        // The last piece is shortened so that joined ends up exactly as long as whole; the
        // comparison below needs equal sizes.
        const int frames = std::min(sizes[piece % 6], total - static_cast<int>(joined.size() / 2));
        std::vector<std::int16_t> pcm(2 * static_cast<std::size_t>(frames));
        pieces.Render(pcm.data(), frames);
        joined.insert(joined.end(), pcm.begin(), pcm.end());
    }
    EXPECT_EQ(pieces.Position(), total);
    EXPECT_TRUE(joined == whole);

    // From the moment of the demo's frame 351 (5 s in at 70 frames a second) on.
    npmod32::ModuleRenderer later(npmod32::ParseOptions(npmod32::kDemoOptions));
    ASSERT_TRUE(later.Load(VobbelModulePath().c_str()));
    // Frame 351 begins after 350 frames have passed. Multiplying before dividing keeps the integer
    // result exact: 350 * 44100 / 70 = 220500.
    const int start = 350 * later.Rate() / 70;
    later.Skip(start);
    EXPECT_EQ(later.Position(), start);
    std::vector<std::int16_t> rest(whole.size() - 2 * static_cast<std::size_t>(start));
    later.Render(rest.data(), total - start);
    // Guards the comparison below, which two silent stretches would also pass.
    EXPECT_GT(Rms(rest), 500.0);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), whole.begin() + 2 * start));
}

TEST(PlayerWithoutModule, RendersSilenceAndRefusesPositions) {
    Player player({});
    EXPECT_FALSE(player.Load("/nonexistent/vobbel.mod"));
    EXPECT_FALSE(player.HasModule());
    EXPECT_FALSE(player.SetPosition(1));
    // Filled with a nonzero value, so the zero level proves that Render overwrote the buffer with
    // silence and did not merely leave it alone.
    std::vector<std::int16_t> pcm(2048, 1234);
    player.Render(pcm.data(), 1024);
    EXPECT_EQ(Rms(pcm), 0.0);
    EXPECT_TRUE(npmod32::RenderModuleFile("/nonexistent/vobbel.mod", {}, 1024).empty());
    npmod32::ModuleRenderer renderer({});
    EXPECT_FALSE(renderer.Load("/nonexistent/vobbel.mod"));
    EXPECT_FALSE(renderer.IsLoaded());
    renderer.Render(pcm.data(), 1024);
    EXPECT_EQ(Rms(pcm), 0.0);
}

} // namespace
