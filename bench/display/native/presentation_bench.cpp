// The CPU presentation's pixel work, each beside the memcpy of the bytes it writes: the palette
// lookup of a frame (the GPU path's upload, and the start of every cached line on the CPU path),
// and the scaler making the whole 4:3 picture for windows of 1024x768 and 1920x1080. The frame is
// one the demo shows, made by the program's own start-up on the headless platform. The goals:
// the lookup at most twice its memcpy, the scaler at most three times.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "app/headless/shell.h"
#include "app/init_app.h"
#include "display/native/palette_lookup.h"
#include "display/native/picture_scaler.h"
#include "display/picture_geometry.h"

namespace {

constexpr std::size_t frameWidth = 320;
constexpr std::size_t frameHeight = 200;

HeadlessPlatform platform("vornix_presentation_bench");

// The demo's frame 2100, when every layer is on: what the lookup meets every frame.
std::vector<std::uint8_t> DemoFrame() {
    static std::vector<std::uint8_t> frame;
    if (frame.empty() && StartApp(platform)) {
        while (platform.FramesShown() < 2100) {
            platform.NextFrame();
        }
        const IndexedSurface& shown = platform.NextFrame();
        for (std::uint32_t y = 0; y < shown.height; ++y) {
            frame.insert(frame.end(), shown.Row(y), shown.Row(y) + shown.width);
        }
    }
    return frame;
}

// Every pixel an index of its own: the worst case for the pair table, whose entries are then
// reached at random.
std::vector<std::uint8_t> NoiseFrame() {
    std::mt19937 random(5);
    std::vector<std::uint8_t> frame(frameWidth * frameHeight);
    for (std::uint8_t& index : frame) {
        index = static_cast<std::uint8_t>(random());
    }
    return frame;
}

PixelTable Table() {
    PixelTable table{};
    for (std::size_t index = 0; index < table.size(); ++index) {
        table[index] = 0xff000000u | static_cast<std::uint32_t>(index * 0x010203u);
    }
    return table;
}

void Memcpy(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 7);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The baseline of the lookup: the 256,000 bytes of 32-bit pixels it writes.
void BM_MemcpyLookedUpFrameBytes(benchmark::State& state) {
    Memcpy(state, frameWidth * frameHeight * 4);
}
BENCHMARK(BM_MemcpyLookedUpFrameBytes);

// The same colours, each with a fourth byte of its own (an alpha that varies): with AVX-512 the
// lookup then has that byte to look up too, where it leaves out one that is the same throughout.
PixelTable FourByteTable() {
    PixelTable table = Table();
    for (std::size_t index = 0; index < table.size(); ++index) {
        table[index] = (table[index] & 0x00ffffffu) | static_cast<std::uint32_t>(index) << 24;
    }
    return table;
}

void LookUp(benchmark::State& state, const std::vector<std::uint8_t>& frame, bool reference,
            const PixelTable& table = Table()) {
    if (frame.size() != frameWidth * frameHeight) {
        state.SkipWithError("the demo did not start");
        return;
    }
    PaletteLookup lookup;
    lookup.Prepare(table);
    std::vector<std::uint32_t> pixels(frameWidth * frameHeight);
    for (auto _ : state) {
        for (std::size_t y = 0; y < frameHeight; ++y) {
            if (reference) {
                LookUpRowReference(frame.data() + y * frameWidth, frameWidth, table,
                                   pixels.data() + y * frameWidth);
            } else {
                lookup.LookUpRow(frame.data() + y * frameWidth, frameWidth,
                                 pixels.data() + y * frameWidth);
            }
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size() * 4));
}

void BM_PaletteLookupFrame(benchmark::State& state) {
    LookUp(state, DemoFrame(), false);
}
BENCHMARK(BM_PaletteLookupFrame);

void BM_PaletteLookupNoiseFrame(benchmark::State& state) {
    LookUp(state, NoiseFrame(), false);
}
BENCHMARK(BM_PaletteLookupNoiseFrame);

void BM_PaletteLookupFrameFourBytes(benchmark::State& state) {
    LookUp(state, DemoFrame(), false, FourByteTable());
}
BENCHMARK(BM_PaletteLookupFrameFourBytes);

// The one-pixel-at-a-time loop the lookup replaced, for comparison.
void BM_PaletteLookupFrameReference(benchmark::State& state) {
    LookUp(state, DemoFrame(), true);
}
BENCHMARK(BM_PaletteLookupFrameReference);

// A change of palette: the lookup's tables made again, each time for the other of two palettes.
void BM_PaletteLookupPrepare(benchmark::State& state) {
    const PixelTable first = Table();
    PixelTable second = first;
    for (std::uint32_t& colour : second) {
        colour ^= 0x00ffffffu;
    }
    PaletteLookup lookup;
    bool toFirst = true;
    for (auto _ : state) {
        lookup.Prepare(toFirst ? first : second);
        toFirst = !toFirst;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaletteLookupPrepare);

PictureGeometry Geometry(const benchmark::State& state) {
    return FitPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      frameWidth, frameHeight, 0);
}

std::size_t PictureBytes(const PictureGeometry& geometry) {
    return static_cast<std::size_t>(geometry.picture.width) *
           static_cast<std::size_t>(geometry.picture.height) * 4;
}

// The baseline of the scaler: the bytes of the picture it writes.
void BM_MemcpyPictureBytes(benchmark::State& state) {
    Memcpy(state, PictureBytes(Geometry(state)));
}
BENCHMARK(BM_MemcpyPictureBytes)->Args({1024, 768})->Args({1920, 1080});

// The picture written into a window-sized buffer, rows as far apart as the window's.
void BM_CpuScaler(benchmark::State& state) {
    const PictureGeometry geometry = Geometry(state);
    const std::vector<std::uint8_t> frame = DemoFrame();
    if (frame.size() != frameWidth * frameHeight) {
        state.SkipWithError("the demo did not start");
        return;
    }
    PaletteLookup lookup;
    lookup.Prepare(Table());
    const auto width = static_cast<std::size_t>(state.range(0));
    const auto height = static_cast<std::size_t>(state.range(1));
    std::vector<std::uint32_t> window(width * height);
    PictureScaler scaler;
    scaler.Configure({static_cast<int>(frameWidth), static_cast<int>(frameHeight), geometry.scaleX,
                      geometry.scaleY, geometry.picture.width, geometry.picture.height});
    std::uint32_t* corner = window.data() + static_cast<std::size_t>(geometry.picture.y) * width +
                            static_cast<std::size_t>(geometry.picture.x);
    for (auto _ : state) {
        scaler.Scale(frame.data(), frameWidth, lookup, reinterpret_cast<std::uint8_t*>(corner),
                     width * 4);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PictureBytes(geometry)));
}
BENCHMARK(BM_CpuScaler)->Args({1024, 768})->Args({1920, 1080});

} // namespace

BENCHMARK_MAIN();
