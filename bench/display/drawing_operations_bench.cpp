// Times each drawing operation at the sizes the demo uses every frame, beside a plain memcpy of
// one 320x200 frame for scale.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "display/drawing_operations.h"
#include "display/memory/memory_surface.h"

namespace {

// Artwork-like content: runs of colours, with every other run index 0 when holes is set.
IndexedSurface MakeFilled(std::uint32_t width, std::uint32_t height, bool holes) {
    IndexedSurface surface;
    CreateMemorySurface(surface, width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t run = (x + y * 3) / 5;
            const bool hole = holes && run % 2 == 0;
            surface.Row(y)[x] = hole ? 0 : static_cast<std::uint8_t>(run % 200 + 1);
        }
    }
    return surface;
}

void BM_Memcpy64000(benchmark::State& state) {
    std::vector<std::uint8_t> from(64000, 7);
    std::vector<std::uint8_t> to(64000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_Memcpy64000);

// The background pan: a 320x200 window of the 640x400 artwork, opaque.
void BM_FastCopyOpaque320x200(benchmark::State& state) {
    IndexedSurface artwork = MakeFilled(640, 400, false);
    IndexedSurface frame = MakeFilled(320, 200, false);
    const Rect window{123, 87, 443, 287};
    for (auto _ : state) {
        benchmark::DoNotOptimize(FastCopy(frame, 0, 0, artwork, window, false));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_FastCopyOpaque320x200);

// The overlay pan: the same window, keyed, with half of the source transparent.
void BM_FastCopyKeyed320x200(benchmark::State& state) {
    IndexedSurface artwork = MakeFilled(640, 400, true);
    IndexedSurface frame = MakeFilled(320, 200, false);
    const Rect window{123, 87, 443, 287};
    for (auto _ : state) {
        benchmark::DoNotOptimize(FastCopy(frame, 0, 0, artwork, window, true));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_FastCopyKeyed320x200);

// One column of the vertical scroller: 16x200, keyed, onto the frame.
void BM_FastCopyKeyedColumn16x200(benchmark::State& state) {
    IndexedSurface column = MakeFilled(16, 200, true);
    IndexedSurface frame = MakeFilled(320, 200, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FastCopy(frame, 152, 0, column, column.Bounds(), true));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 16 * 200);
}
BENCHMARK(BM_FastCopyKeyedColumn16x200);

// The big scroller: 38x7 of its strip stretched into the 320x50 band.
void BM_RectCopyStretch38x7To320x50(benchmark::State& state) {
    IndexedSurface strip = MakeFilled(320, 8, true);
    IndexedSurface band = MakeFilled(320, 50, false);
    const Rect srcRect{1, 0, 39, 7};
    for (auto _ : state) {
        benchmark::DoNotOptimize(RectCopy(band, band.Bounds(), strip, srcRect));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 320 * 50);
}
BENCHMARK(BM_RectCopyStretch38x7To320x50);

void BM_ColorFill320x200(benchmark::State& state) {
    IndexedSurface frame = MakeFilled(320, 200, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ColorFill(frame, nullptr, 0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_ColorFill320x200);

// Thirty bouncing lines as the demo has them after its first horizontal turn: the second ends
// just past the right edge and some first ends just below the bottom.
void BM_DrawLineBatchOfThirty(benchmark::State& state) {
    IndexedSurface frame = MakeFilled(320, 200, false);
    std::array<LinePoints, 30> lines{};
    for (std::int32_t i = 0; i < 30; ++i) {
        lines[static_cast<std::size_t>(i)] = {203, 3 * i + 115 + (i % 2), 321, 3 * i + 40};
    }
    for (auto _ : state) {
        DrawLine(frame, lines);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_DrawLineBatchOfThirty);

} // namespace

BENCHMARK_MAIN();
