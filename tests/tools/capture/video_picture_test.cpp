// The video picture's rows are sampled as the native presentation's CPU path samples them, so a
// video shows the 4:3 picture the running demo shows.
#include <gtest/gtest.h>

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

} // namespace
