// The plug-in's mixing code renders vobbel.mod offline to the same PCM in both builds: the
// native build and the Windows build (under Wine) each check the same digest. libxmp is the same
// version in both (Debian's package, and Debian's source cross-built for Windows), so a
// difference means the Windows player does not play what the native one plays. When the module
// is regenerated on purpose, both checks change together; take the new digest from either.
#include <gtest/gtest.h>

#include <cstdint>

#include "player.h"

namespace {

// 20 seconds at the plug-in's rate: every pattern of the opening, loops included.
constexpr int renderedFrames = 20 * npmod32::kOutputRate;
constexpr std::uint64_t expectedDigest = 0x0891dd3e770a6201ull;

std::uint64_t Fnv1a(const std::vector<std::int16_t>& pcm) {
    std::uint64_t digest = 0xcbf29ce484222325ull;
    for (const std::int16_t sample : pcm) {
        const auto bits = static_cast<std::uint16_t>(sample);
        for (const std::uint8_t byte :
             {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)}) {
            digest = (digest ^ byte) * 0x100000001b3ull;
        }
    }
    return digest;
}

TEST(VobbelPcm, OfflineRenderGivesTheDigestOfBothBuilds) {
    npmod32::PlayerOptions options;
    options.loop = true;
    const auto pcm = npmod32::RenderModuleFile(VOBBEL_MODULE, options, renderedFrames);
    ASSERT_EQ(pcm.size(), std::size_t{renderedFrames} * 2) << VOBBEL_MODULE;
    int loudest = 0;
    for (const std::int16_t sample : pcm) {
        loudest = std::max(loudest, std::abs(int{sample}));
    }
    EXPECT_GT(loudest, 1000) << "the render is (nearly) silent";
    EXPECT_EQ(Fnv1a(pcm), expectedDigest) << std::hex << "digest 0x" << Fnv1a(pcm);
}

} // namespace
