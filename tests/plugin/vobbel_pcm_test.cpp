// The plug-in's mixing code renders vobbel.mod offline to the same PCM in both builds: the
// native build and the Windows build (under Wine) each check the same digest. libxmp is the same
// version in both (Debian's package, and Debian's source cross-built for Windows), so a
// difference means the Windows player does not play what the native one plays. When the module
// is regenerated on purpose, both checks change together; take the new digest from either.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "player.h"

namespace {

// 20 seconds: every pattern of the opening, loops included.
constexpr int renderedSeconds = 20;
constexpr std::uint64_t expectedDigest = 0x0891dd3e770a6201ull;

void Fnv1a(std::uint64_t& digest, const std::vector<std::int16_t>& pcm) {
    for (const std::int16_t sample : pcm) {
        const auto bits = static_cast<std::uint16_t>(sample);
        for (const std::uint8_t byte :
             {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)}) {
            digest = (digest ^ byte) * 0x100000001b3ull;
        }
    }
}

TEST(VobbelPcm, OfflineRenderGivesTheDigestOfBothBuilds) {
    npmod32::ModuleRenderer renderer(npmod32::ParseOptions(npmod32::kDemoOptions));
    ASSERT_TRUE(renderer.Load(VOBBEL_MODULE)) << VOBBEL_MODULE;
    std::uint64_t digest = 0xcbf29ce484222325ull;
    int loudest = 0;
    // A second at a time, as a long render streams.
    std::vector<std::int16_t> pcm(2 * std::size_t{npmod32::kOutputRate});
    for (int second = 0; second < renderedSeconds; ++second) {
        renderer.Render(pcm.data(), npmod32::kOutputRate);
        Fnv1a(digest, pcm);
        for (const std::int16_t sample : pcm) {
            loudest = std::max(loudest, std::abs(int{sample}));
        }
    }
    EXPECT_GT(loudest, 1000) << "the render is (nearly) silent";
    EXPECT_EQ(digest, expectedDigest) << std::hex << "digest 0x" << digest;
}

} // namespace
