// RenderFrame with every layer on, against a plain memcpy of as many bytes as one such frame
// copies. The goal is at most twice the memcpy. Each layer is also timed alone, to show where a
// frame's time goes.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/cleanup.h"
#include "app/headless/shell.h"
#include "app/init_app.h"
#include "bench/ratio_reporter.h"
#include "demo/background_pans.h"
#include "demo/bouncing_lines.h"
#include "demo/horizontal_scroller.h"
#include "demo/letter_path.h"
#include "demo/render_frame.h"
#include "demo/vertical_scroller.h"
#include "display/drawing_operations.h"
#include "display/surface_set.h"

namespace {

// Bytes one steady-state frame moves, each copy counted once by the size of its source
// rectangle (a memcpy of n bytes reads n and writes n, and so does a copy of an n-byte
// rectangle). Keyed copies are counted as if every pixel were written.
constexpr std::size_t background = 320 * 200;                  // opaque window of surface1
constexpr std::size_t overlay = 320 * 200;                     // keyed window of surface2
constexpr std::size_t lines = 30 * 320;                        // at most 320 pixels a line
constexpr std::size_t letters = 12 * 16 * 16;                  // twelve keyed cells
constexpr std::size_t vertical = 16 + 16 * 199 + 6 * 16 * 200; // entry row, shift, 6 copies
constexpr std::size_t top = 7 + 319 * 7 + 319 * 7;             // entry, shift, output
constexpr std::size_t second = 2 * 7 + 318 * 7 + 319 * 7;      // entry, shift, output
constexpr std::size_t big = 7 + 39 * 7 + 320 * 50 + 320 * 50;  // entry, shift, stretch, output
constexpr std::size_t finalCopy = 320 * 200;                   // tempBackBuffer to backBuffer
constexpr std::size_t frameBytes =
    background + overlay + lines + letters + vertical + top + second + big + finalCopy;

HeadlessPlatform platform("vornix_demo_bench");

bool SetUpDemo() {
    if (!StartApp(platform)) {
        return false;
    }
    // Past frame 2000 every layer is on.
    while (platform.FramesShown() < 2100) {
        platform.NextFrame();
    }
    return true;
}

void BM_RenderFrame(benchmark::State& state) {
    for (auto _ : state) {
        RenderFrame();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frameBytes));
}
BENCHMARK(BM_RenderFrame);

// Each layer alone, as RenderFrame draws it at steady state: where a frame's time goes.
template <auto draw> void BM_Layer(benchmark::State& state) {
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Layer<PanBackground>)->Name("BM_Layer/background");
BENCHMARK(BM_Layer<PanOverlay>)->Name("BM_Layer/overlay");
BENCHMARK(BM_Layer<BouncingLines>)->Name("BM_Layer/lines");
BENCHMARK(BM_Layer<[] { LetterWave(sprites); }>)->Name("BM_Layer/letters");
BENCHMARK(BM_Layer<[] { VerticalScroller(verticalFont); }>)->Name("BM_Layer/vertical");
BENCHMARK(BM_Layer<[] { topScroller.Draw(font); }>)->Name("BM_Layer/top");
BENCHMARK(BM_Layer<[] { secondScroller.Draw(font2); }>)->Name("BM_Layer/second");
BENCHMARK(BM_Layer<[] { bigScroller.Draw(font3); }>)->Name("BM_Layer/big");
BENCHMARK(BM_Layer<[] { FastCopy(backBuffer, 0, 0, tempBackBuffer, screenRect, false); }>)
    ->Name("BM_Layer/final");

void BM_MemcpyFrameBytes(benchmark::State& state) {
    std::vector<unsigned char> source(frameBytes, 1);
    std::vector<unsigned char> destination(frameBytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), frameBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frameBytes));
}
BENCHMARK(BM_MemcpyFrameBytes);

// The ratio itself, measured in pairs: each iteration renders a frame and makes the memcpy, one
// right after the other, so that whatever else the machine is doing hits both alike.
using Clock = std::chrono::steady_clock;

void BM_RenderFramePaired(benchmark::State& state) {
    std::vector<unsigned char> source(frameBytes, 1);
    std::vector<unsigned char> destination(frameBytes);
    Clock::duration frameTime{};
    Clock::duration copyTime{};
    bool frameFirst = true;
    for (auto _ : state) {
        // Each goes first in turn, so that neither always finds the caches as the other left them.
        const auto render = [&] {
            const auto start = Clock::now();
            RenderFrame();
            benchmark::ClobberMemory();
            frameTime += Clock::now() - start;
        };
        const auto copy = [&] {
            const auto start = Clock::now();
            std::memcpy(destination.data(), source.data(), frameBytes);
            benchmark::DoNotOptimize(destination.data());
            benchmark::ClobberMemory();
            copyTime += Clock::now() - start;
        };
        if (frameFirst) {
            render();
            copy();
        } else {
            copy();
            render();
        }
        frameFirst = !frameFirst;
    }
    state.counters["frame_per_memcpy"] =
        std::chrono::duration<double>(frameTime) / std::chrono::duration<double>(copyTime);
}
BENCHMARK(BM_RenderFramePaired);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!SetUpDemo()) {
        // The start-up has said why.
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto frame = reporter.times.find("BM_RenderFrame");
    const auto copy = reporter.times.find("BM_MemcpyFrameBytes");
    if (frame != reporter.times.end() && copy != reporter.times.end() && copy->second > 0) {
        std::printf("frame bytes %zu; RenderFrame / memcpy = %.2f (goal <= 2)\n", frameBytes,
                    frame->second / copy->second);
    }
    reporter.PrintPaired("RenderFrame / memcpy", "frame_per_memcpy", 2);
    benchmark::Shutdown();
    Cleanup(platform);
    return 0;
}
