// The plug-in's player over any bytes as a module: loading from memory, as the plug-in loads
// the module file, then playing, moving and rewinding as the demo and the plug-in's callers do.
// Bytes that are not a module are refused and leave no module; a module that loads plays, and
// goes to exactly the positions its song has.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "fuzz/require.h"
#include "player.h"

namespace {

// About a tenth of a second at the output rate: enough for the first rows of every channel.
constexpr int renderFrames = 4096;

void Play(npmod32::Player& player) {
    static std::array<std::int16_t, 2 * 1024> pcm;
    for (int done = 0; done < renderFrames; done += 1024) {
        player.Render(pcm.data(), 1024);
    }
    std::array<int, 64> levels{};
    const int count = player.Levels(levels.data(), static_cast<int>(levels.size()));
    FUZZ_REQUIRE(count >= 0 && count <= static_cast<int>(levels.size()));
    for (int i = 0; i < count; ++i) {
        FUZZ_REQUIRE(levels[i] >= 0 && levels[i] <= 100);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    npmod32::Player player(npmod32::ParseOptions(npmod32::kDemoOptions));
    if (!player.LoadFromMemory(data, size)) {
        FUZZ_REQUIRE(!player.HasModule());
        return 0;
    }
    FUZZ_REQUIRE(player.HasModule());
    const int length = player.SongLength();
    FUZZ_REQUIRE(length >= 1);
    FUZZ_REQUIRE(player.SetPosition(1));
    Play(player);
    FUZZ_REQUIRE(!player.SetPosition(0) && !player.SetPosition(length + 1));
    FUZZ_REQUIRE(player.SetPosition(length));
    Play(player);
    player.Rewind();
    Play(player);
    // A second load replaces the first, as a new ModPlug_Load does.
    FUZZ_REQUIRE(player.LoadFromMemory(data, size));
    Play(player);
    return 0;
}
