// A video picture made from a frame at the default 4:3 size (1920x1440, 6x6 blocks, the row
// blend) against a memcpy of the picture's bytes: the picture thread's work for each picture,
// beside the encoder's.
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "tools/capture/video/video_picture.h"

namespace {

Palette RandomPalette(std::mt19937& random) {
    Palette palette{};
    for (auto& entry : palette) {
        entry = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                 static_cast<std::uint8_t>(random()), 0};
    }
    return palette;
}

AVFrame* NewPicture(AVPixelFormat format, const VideoGeometry& geometry) {
    AVFrame* picture = av_frame_alloc();
    picture->format = format;
    picture->width = geometry.width;
    picture->height = geometry.height;
    if (av_frame_get_buffer(picture, 0) < 0) {
        av_frame_free(&picture);
    }
    return picture;
}

// The bytes of a 1920x1440 4:2:0 picture.
constexpr std::size_t pictureBytes = std::size_t{largestVideoWidth} * largestVideoHeight * 3 / 2;

void BM_VideoPictureYuv(benchmark::State& state) {
    const AVPixelFormat format = AV_PIX_FMT_YUV420P;
    std::mt19937 random(19);
    const VideoGeometry geometry = VideoGeometryFor(0, false);
    VideoPicture maker(RandomPalette(random), geometry,
                       {format, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709});
    std::vector<std::uint8_t> frame(frameBytes);
    for (auto& index : frame) {
        index = static_cast<std::uint8_t>(random());
    }
    AVFrame* picture = NewPicture(format, geometry);
    if (!picture) {
        state.SkipWithError("no picture");
        return;
    }
    for (auto _ : state) {
        maker.Make(FramePixels(frame.data(), frameBytes), picture);
        benchmark::DoNotOptimize(picture->data[0]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictureBytes));
    av_frame_free(&picture);
}
BENCHMARK(BM_VideoPictureYuv);

// The same bytes from one buffer to another.
void BM_MemcpyPictureBytes(benchmark::State& state) {
    std::vector<std::uint8_t> from(pictureBytes, 1);
    std::vector<std::uint8_t> to(pictureBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pictureBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictureBytes));
}
BENCHMARK(BM_MemcpyPictureBytes);

} // namespace

BENCHMARK_MAIN();
