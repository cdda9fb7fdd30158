// The CPU path's pixel work against its one-pixel-at-a-time references: the palette lookup of
// rows of every length and alignment, and the scaler for many window sizes, with the picture at
// unaligned places in a target whose rows are longer than the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/native/palette_lookup.h"
#include "display/native/picture_scaler.h"
#include "display/picture_geometry.h"

namespace {

PixelTable RandomTable(std::mt19937& random) {
    PixelTable table{};
    for (std::uint32_t& entry : table) {
        entry = static_cast<std::uint32_t>(random());
    }
    return table;
}

TEST(PaletteLookup, RowsOfEveryLengthAndAlignmentEqualTheReference) {
    std::mt19937 random(12);
    PixelTable table = RandomTable(random);
    PaletteLookup lookup;
    // Made for other colours first: a new table must replace what the lookup holds.
    lookup.Prepare(RandomTable(random));
    lookup.Prepare(table);
    std::vector<std::uint8_t> indices(400);
    for (std::uint8_t& index : indices) {
        index = static_cast<std::uint8_t>(random());
    }
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t count : {0, 1, 7, 8, 9, 15, 16, 17, 63, 320}) {
            std::vector<std::uint32_t> fast(count + 1, 0xdeadbeef);
            std::vector<std::uint32_t> reference(count + 1, 0xdeadbeef);
            lookup.LookUpRow(indices.data() + start, count, fast.data());
            LookUpRowReference(indices.data() + start, count, table, reference.data());
            ASSERT_EQ(fast, reference) << "start " << start << ", " << count << " pixels";
        }
    }
}

struct SampleRow {
    int position;
    int outputSize;
    int frameSize;
    int scale;
    LinearSample sample;
};

TEST(LinearSample, BlendsOnlyAcrossTheEdgesOfTheEnlargedPixels) {
    const SampleRow rows[] = {
        // 1920x1080: 1440 columns from 320 enlarged 5 times.
        {0, 1440, 320, 5, {0, 0}},      // inside the first block
        {4, 1440, 320, 5, {0, 128}},    // halfway between the first two blocks
        {1439, 1440, 320, 5, {319, 0}}, // clamped at the right edge
        // An exact multiple never blends.
        {0, 640, 320, 2, {0, 0}},
        {639, 640, 320, 2, {319, 0}},
        {301, 640, 320, 2, {150, 0}},
        // Smaller than the frame: every sample falls between two frame pixels.
        {1, 267, 320, 1, {1, 76}},
    };
    for (const SampleRow& row : rows) {
        EXPECT_EQ(SampleAt(row.position, row.outputSize, row.frameSize, row.scale), row.sample)
            << row.position << " of " << row.outputSize << " from " << row.frameSize << "x"
            << row.scale;
    }
}

TEST(LinearSample, EveryPictureSizeStaysInsideTheFrameAndGoesOnInOrder) {
    for (int size = 1; size <= 2200; size += 3) {
        const int scale = std::max(1, (size + 199) / 200);
        int previous = 0;
        for (int position = 0; position < size; ++position) {
            const LinearSample sample = SampleAt(position, size, 200, scale);
            ASSERT_GE(sample.source, previous) << size;
            ASSERT_LE(sample.source + (sample.weight > 0 ? 1 : 0), 199) << size;
            ASSERT_GE(sample.weight, 0);
            ASSERT_LT(sample.weight, 256);
            previous = sample.source;
        }
    }
}

struct WindowSize {
    int width;
    int height;
};

// The picture for a window of this size, scaled by the fast scaler and by the reference into
// targets whose pixels around the picture hold a pattern that must be left alone.
TEST(PictureScaler, EqualsTheReferenceForManyWindowSizes) {
    std::mt19937 random(3);
    const PixelTable table = RandomTable(random);
    PaletteLookup lookup;
    lookup.Prepare(table);
    std::vector<std::uint8_t> frame(320 * 200);
    for (std::uint8_t& index : frame) {
        index = static_cast<std::uint8_t>(random());
    }
    std::vector<WindowSize> sizes = {
        {1920, 1080}, {1024, 768},  {800, 480}, {640, 400}, {320, 200},  {321, 241},  {1, 1},
        {2560, 1440}, {1280, 1024}, {333, 999}, {7, 5},     {1366, 768}, {3840, 2160}};
    for (int step = 0; step < 24; ++step) {
        sizes.push_back(
            {static_cast<int>(100 + random() % 1900), static_cast<int>(60 + random() % 1100)});
    }
    PictureScaler scaler;
    for (const WindowSize& size : sizes) {
        const PictureGeometry geometry = FitPicture(size.width, size.height, 320, 200, 0);
        const ScaledPicture picture{320,
                                    200,
                                    geometry.scaleX,
                                    geometry.scaleY,
                                    geometry.picture.width,
                                    geometry.picture.height};
        // Rows a few pixels longer than the picture, and the picture one to three pixels in, so
        // that rows start at every alignment.
        const std::size_t left = 1 + static_cast<std::size_t>(size.width) % 3;
        const std::size_t pitch = (static_cast<std::size_t>(picture.width) + left + 5) * 4;
        const std::size_t bytes = pitch * (static_cast<std::size_t>(picture.height) + 2);
        std::vector<std::uint8_t> fast(bytes);
        for (std::size_t at = 0; at < bytes; ++at) {
            fast[at] = static_cast<std::uint8_t>(at * 7);
        }
        std::vector<std::uint8_t> reference = fast;

        scaler.Configure(picture);
        // Twice: a second frame must not see the first one's cached lines.
        std::vector<std::uint8_t> other(frame.size(), 9);
        scaler.Scale(other.data(), 320, lookup, fast.data() + pitch + left * 4, pitch);
        scaler.Scale(frame.data(), 320, lookup, fast.data() + pitch + left * 4, pitch);
        ScalePictureReference(picture, frame.data(), 320, table,
                              reference.data() + pitch + left * 4, pitch);
        ASSERT_EQ(fast, reference) << size.width << "x" << size.height;
    }
}

} // namespace
