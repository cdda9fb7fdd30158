// The video picture's rows are sampled as the native presentation's CPU path samples them, so a
// video shows the 4:3 picture the running demo shows.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "display/native/picture_scaler.h"
#include "tools/capture/video/video_picture.h"

namespace {

TEST(VideoPictureTest, RowsAreSampledAsThePresentationSamplesThem) {
    for (int scale = 1; scale <= 12; ++scale) {
        const VideoGeometry geometry = VideoGeometryFor(scale, false);
        ASSERT_EQ(geometry.width, 320 * scale);
        ASSERT_EQ(geometry.height, 240 * scale);
        const auto rows = RowSamples(geometry);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(geometry.height));
        int blended = 0;
        for (int y = 0; y < geometry.height; ++y) {
            const LinearSample expected = SampleAt(y, geometry.height, 200, geometry.scaleY);
            EXPECT_EQ(rows[static_cast<std::size_t>(y)].source, expected.source)
                << "scale " << scale << " row " << y;
            EXPECT_EQ(rows[static_cast<std::size_t>(y)].weight, expected.weight)
                << "scale " << scale << " row " << y;
            blended += expected.weight != 0 ? 1 : 0;
        }
        // Where the blocks are a whole number of picture rows high (scales 5 and 10: 6 rows) no
        // row blends; elsewhere some do, most do not.
        if (200 * geometry.scaleY == geometry.height) {
            EXPECT_EQ(blended, 0) << "scale " << scale;
        } else {
            EXPECT_GT(blended, 0) << "scale " << scale;
            EXPECT_LT(blended, geometry.height / 2) << "scale " << scale;
        }
    }
}

// Square pixels and the default scale: whole blocks only, and the largest fitting 1920x1440.
TEST(VideoPictureTest, DefaultScaleFitsTheLargestPicture) {
    const VideoGeometry fourThree = VideoGeometryFor(0, false);
    EXPECT_EQ(fourThree.width, 1920);
    EXPECT_EQ(fourThree.height, 1440);
    const VideoGeometry square = VideoGeometryFor(0, true);
    EXPECT_EQ(square.width, 1920);
    EXPECT_EQ(square.height, 1200);
    for (const auto& row : RowSamples(square)) {
        EXPECT_EQ(row.weight, 0);
    }
}

struct FreeFrame {
    void operator()(AVFrame* picture) const { av_frame_free(&picture); }
};
using Picture = std::unique_ptr<AVFrame, FreeFrame>;

Picture MakeYuvPicture(VideoPicture& maker, const VideoGeometry& geometry,
                       const std::vector<std::uint8_t>& indices) {
    Picture made(av_frame_alloc());
    made->format = AV_PIX_FMT_YUV420P;
    made->width = geometry.width;
    made->height = geometry.height;
    EXPECT_EQ(av_frame_get_buffer(made.get(), 0), 0);
    maker.Make(FramePixels(indices.data(), frameBytes), made.get());
    return made;
}

// A YUV picture as the definition reads, pixel by pixel: Y sampled from the two frame rows of
// its RowSample; each chroma sample the mean of its two columns (rounded), then of its two
// picture rows, each blended as Y is. The colours of each index are learnt from a picture of a
// frame of that index alone.
TEST(VideoPictureTest, YuvPictureIsTheFrameEnlargedBlendedAndSubsampled) {
    std::mt19937 random(19);
    Palette palette{};
    for (auto& entry : palette) {
        entry = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                 static_cast<std::uint8_t>(random()), 0};
    }
    const VideoColours colours{AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709};
    std::array<std::array<int, 3>, 256> yuv{};
    {
        const VideoGeometry small = VideoGeometryFor(1, true);
        VideoPicture maker(palette, small, colours);
        for (int index = 0; index < 256; ++index) {
            const Picture plain = MakeYuvPicture(
                maker, small,
                std::vector<std::uint8_t>(frameBytes, static_cast<std::uint8_t>(index)));
            for (int plane = 0; plane < 3; ++plane) {
                yuv[static_cast<std::size_t>(index)][static_cast<std::size_t>(plane)] =
                    plain->data[plane][0];
            }
        }
    }
    // The default 4:3 picture, odd scales (block edges inside a chroma pair), whole-row blocks
    // (scale 5), no blending (square pixels), even blocks of 4 and 2 (chroma blocks of 2 and 1).
    const std::vector<std::pair<int, bool>> shapes = {
        {6, false}, {7, false}, {5, false}, {1, false}, {3, true}, {4, false}, {2, true}};
    for (const auto& [scale, square] : shapes) {
        const VideoGeometry geometry = VideoGeometryFor(scale, square);
        VideoPicture maker(palette, geometry, colours);
        std::vector<std::uint8_t> indices(frameBytes);
        for (auto& index : indices) {
            index = static_cast<std::uint8_t>(random());
        }
        const Picture made = MakeYuvPicture(maker, geometry, indices);
        const auto rows = RowSamples(geometry);
        const auto colourAt = [&](int frameRow, int pictureColumn, int plane) {
            const std::size_t at = static_cast<std::size_t>(frameRow) * frameWidth +
                                   static_cast<std::size_t>(pictureColumn / geometry.scaleX);
            return yuv[indices[at]][static_cast<std::size_t>(plane)];
        };
        const auto blended = [&](int y, const auto& value) {
            const RowSample sample = rows[static_cast<std::size_t>(y)];
            const int next = sample.weight == 0 ? sample.source : sample.source + 1;
            return value(sample.source) * (256 - sample.weight) + value(next) * sample.weight;
        };
        int wrong = 0;
        for (int y = 0; y < geometry.height; ++y) {
            for (int x = 0; x < geometry.width; ++x) {
                const int expected =
                    (blended(y, [&](int row) { return colourAt(row, x, 0); }) + 128) >> 8;
                wrong += made->data[0][y * made->linesize[0] + x] != expected;
            }
        }
        for (int plane = 1; plane < 3; ++plane) {
            for (int y = 0; y < geometry.height / 2; ++y) {
                for (int x = 0; x < geometry.width / 2; ++x) {
                    const auto pair = [&](int row) {
                        return (colourAt(row, 2 * x, plane) + colourAt(row, 2 * x + 1, plane) +
                                1) >>
                               1;
                    };
                    const int expected =
                        (blended(2 * y, pair) + blended(2 * y + 1, pair) + 256) >> 9;
                    wrong += made->data[plane][y * made->linesize[plane] + x] != expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << scale << (square ? " square" : " 4:3");
    }
}

} // namespace
