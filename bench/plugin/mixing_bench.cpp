// The plug-in's mixing against bare libxmp rendering the same module with the same settings.
// Live: one buffer of the size the SDL output asks for (1024 frames), the path its callback
// takes into the player (Player::Render), against xmp_play_buffer into a buffer of that size.
// Offline: the whole song streamed through a ModuleRenderer in fixed pieces, against libxmp
// rendering it in the same pieces, and the earlier way, one block for the whole song.
// The goal for both is at most 1.05 times bare libxmp. The ratios are taken in pairs (both
// render in turn inside one iteration); the single benchmarks give the absolute times.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <xmp.h>

#include "bench/ratio_reporter.h"
#include "player.h"

namespace {

constexpr int kLiveFrames = 1024; // what the native output asks for at a time
constexpr int kPieceFrames = 4096;

const std::string modulePath = VOBBEL_MODULE;

std::vector<char> ModuleBytes() {
    std::ifstream file(modulePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// libxmp set up as the player sets itself up for the demo: 44.1 kHz, ProTracker mode for an
// M.K. file, full volume, played from order 0 for ever.
class BareLibxmp {
public:
    BareLibxmp() : context_(xmp_create_context()) {
        const std::vector<char> bytes = ModuleBytes();
        loaded_ = xmp_load_module_from_memory(context_, bytes.data(),
                                              static_cast<long>(bytes.size())) == 0 &&
                  xmp_start_player(context_, npmod32::kOutputRate, 0) == 0;
        if (loaded_) {
            xmp_set_player(context_, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
            xmp_set_player(context_, XMP_PLAYER_VOLUME, 100);
        }
    }
    ~BareLibxmp() {
        if (loaded_) {
            xmp_end_player(context_);
            xmp_release_module(context_);
        }
        xmp_free_context(context_);
    }
    bool Loaded() const { return loaded_; }
    void Render(std::int16_t* pcm, int frames) { xmp_play_buffer(context_, pcm, frames * 4, 0); }
    int SongFrames() {
        xmp_frame_info info;
        xmp_get_frame_info(context_, &info);
        return static_cast<int>(static_cast<long long>(info.total_time) * npmod32::kOutputRate /
                                1000);
    }

private:
    xmp_context context_;
    bool loaded_ = false;
};

int SongFrames() {
    BareLibxmp bare;
    return bare.SongFrames();
}

void BM_LiveBareLibxmp(benchmark::State& state) {
    BareLibxmp bare;
    if (!bare.Loaded()) {
        state.SkipWithError("cannot load the module");
        return;
    }
    std::vector<std::int16_t> pcm(2 * kLiveFrames);
    for (auto _ : state) {
        bare.Render(pcm.data(), kLiveFrames);
        benchmark::DoNotOptimize(pcm.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLiveFrames);
}
BENCHMARK(BM_LiveBareLibxmp);

void BM_LivePlugin(benchmark::State& state) {
    npmod32::Player player(npmod32::ParseOptions(npmod32::kDemoOptions));
    if (!player.Load(modulePath.c_str()) || !player.SetPosition(1)) {
        state.SkipWithError("cannot load the module");
        return;
    }
    std::vector<std::int16_t> pcm(2 * kLiveFrames);
    for (auto _ : state) {
        player.Render(pcm.data(), kLiveFrames);
        benchmark::DoNotOptimize(pcm.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLiveFrames);
}
BENCHMARK(BM_LivePlugin);

// The ratios themselves, measured in pairs: each iteration renders the same piece of music
// through both, one right after the other, so that both see the same machine. The PCM must
// be the same, or the two would not be doing the same work.
using Clock = std::chrono::steady_clock;

void BM_LivePaired(benchmark::State& state) {
    BareLibxmp bare;
    npmod32::Player player(npmod32::ParseOptions(npmod32::kDemoOptions));
    if (!bare.Loaded() || !player.Load(modulePath.c_str()) || !player.SetPosition(1)) {
        state.SkipWithError("cannot load the module");
        return;
    }
    std::vector<std::int16_t> expected(2 * kLiveFrames);
    std::vector<std::int16_t> pcm(2 * kLiveFrames);
    Clock::duration bareTime{};
    Clock::duration pluginTime{};
    bool bareFirst = true;
    for (auto _ : state) {
        // Each goes first in turn, so that neither always finds the caches as the other left them.
        if (bareFirst) {
            const auto start = Clock::now();
            bare.Render(expected.data(), kLiveFrames);
            const auto middle = Clock::now();
            player.Render(pcm.data(), kLiveFrames);
            const auto end = Clock::now();
            bareTime += middle - start;
            pluginTime += end - middle;
        } else {
            const auto start = Clock::now();
            player.Render(pcm.data(), kLiveFrames);
            const auto middle = Clock::now();
            bare.Render(expected.data(), kLiveFrames);
            const auto end = Clock::now();
            pluginTime += middle - start;
            bareTime += end - middle;
        }
        bareFirst = !bareFirst;
        if (std::memcmp(expected.data(), pcm.data(), pcm.size() * sizeof pcm[0]) != 0) {
            state.SkipWithError("the plug-in renders other PCM than libxmp");
            return;
        }
    }
    state.counters["plugin_per_bare"] =
        std::chrono::duration<double>(pluginTime) / std::chrono::duration<double>(bareTime);
}
BENCHMARK(BM_LivePaired);

void BM_SongPaired(benchmark::State& state) {
    const int song = SongFrames();
    std::vector<std::int16_t> pcm(2 * kPieceFrames);
    const std::function<void()> ways[] = {
        [&] {
            BareLibxmp bare;
            for (int done = 0; done < song; done += kPieceFrames) {
                bare.Render(pcm.data(), std::min(kPieceFrames, song - done));
                benchmark::DoNotOptimize(pcm.data());
            }
        },
        [&] {
            npmod32::ModuleRenderer renderer(npmod32::ParseOptions(npmod32::kDemoOptions));
            renderer.Load(modulePath.c_str());
            for (int done = 0; done < song; done += kPieceFrames) {
                renderer.Render(pcm.data(), std::min(kPieceFrames, song - done));
                benchmark::DoNotOptimize(pcm.data());
            }
        },
        // The way the song was rendered before it streamed: one block for all of it.
        [&] {
            const std::vector<std::int16_t> block = npmod32::RenderModuleFile(
                modulePath, npmod32::ParseOptions(npmod32::kDemoOptions), song);
            benchmark::DoNotOptimize(block.data());
        },
    };
    Clock::duration times[3] = {};
    int turn = 0;
    for (auto _ : state) {
        // Each goes first in turn, so that none always finds the caches as another left them.
        for (int i = 0; i < 3; ++i) {
            const int way = (turn + i) % 3;
            const auto start = Clock::now();
            ways[way]();
            times[way] += Clock::now() - start;
        }
        ++turn;
    }
    const std::chrono::duration<double> bare = times[0];
    state.counters["streamed_per_bare"] = std::chrono::duration<double>(times[1]) / bare;
    state.counters["one_block_per_bare"] = std::chrono::duration<double>(times[2]) / bare;
}
BENCHMARK(BM_SongPaired)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The differences looked for are a few per cent, less than a busy machine's drift between
    // one benchmark and the next: by default each runs twelve times, interleaved at random,
    // and the medians are compared. Options given on the command line come later and win.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=12";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregates});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintPaired("live mixing", "plugin_per_bare", 1.05);
    reporter.PrintPaired("offline song, streamed", "streamed_per_bare", 1.05);
    reporter.PrintPaired("offline song, one block (as before)", "one_block_per_bare", 1.05);
    benchmark::Shutdown();
    return 0;
}
