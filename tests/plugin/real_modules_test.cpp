// Modules written by other people (Debian's tecnoballz-data): each loads, sounds and loops.
// They are read where the package installs them and never copied into the repository.
#include <algorithm>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "module_facts.h"
#include "pcm_stats.h"
#include "player.h"
#include "test_paths.h"

namespace {

using npmod32::kOutputRate;

std::vector<std::filesystem::path> TecnoballzModules() {
    std::vector<std::filesystem::path> modules;
    std::error_code error;
    // With an error code, a missing folder yields an empty range instead of an exception, so the
    // test can skip itself.
    for (const auto& entry : std::filesystem::directory_iterator(TecnoballzMusicDir(), error)) {
        if (entry.path().extension() == ".mod") {
            modules.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting gives every run the same sequence.
    std::sort(modules.begin(), modules.end());
    return modules;
}

TEST(RealModules, EachLoadsPlaysAudiblyAndLoops) {
    const std::vector<std::filesystem::path> modules = TecnoballzModules();
    if (modules.empty()) {
        GTEST_SKIP() << "Debian package tecnoballz-data is not installed (no modules in "
                     << TecnoballzMusicDir() << ")";
    }
    EXPECT_EQ(modules.size(), 15u);
    for (const std::filesystem::path& path : modules) {
        SCOPED_TRACE(path.filename().string());
        const ModuleFacts facts = ReadModuleFacts(path.string());
        ASSERT_TRUE(facts.loaded);
        // The time decides below how long to render before the song has come round.
        ASSERT_GT(facts.totalTimeMs, 0);

        npmod32::Player player(npmod32::ParseOptions("loop|true"));
        ASSERT_TRUE(player.Load(path.c_str()));
        EXPECT_EQ(player.Channels(), facts.channels);
        std::vector<std::int16_t> pcm(2 * kOutputRate);
        // Ten seconds from the start, then the second after the song has come round again.
        double loudest = 0.0;
        for (int second = 0; second < 10; ++second) {
            player.Render(pcm.data(), kOutputRate);
            // The loudest second counts, so a quiet opening does not fail a module.
            loudest = std::max(loudest, Rms(pcm));
        }
        EXPECT_GT(loudest, 300.0) << "audible";
        // Whole seconds left after the first ten, plus one for the part rounded off: 65900 ms
        // gives 56, so 66 s are played in all. A song shorter than ten seconds has already wrapped
        // and gets just the one.
        const int rest = std::max(0, facts.totalTimeMs / 1000 - 10) + 1;
        for (int second = 0; second < rest; ++second) {
            player.Render(pcm.data(), kOutputRate);
        }
        double after = 0.0;
        for (int second = 0; second < 3; ++second) {
            player.Render(pcm.data(), kOutputRate);
            // Again the loudest of several seconds, because the song may restart with a quiet
            // passage.
            after = std::max(after, Rms(pcm));
        }
        EXPECT_GT(after, 300.0) << "still playing after " << facts.totalTimeMs << " ms";
        EXPECT_FALSE(player.HasEnded());
    }
}

} // namespace
