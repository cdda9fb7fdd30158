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

// Byte b of entry i is i + 64b: the four bytes of every colour differ, so a byte looked up from
// the wrong channel's table, or woven into the wrong place of its pixel, shows.
PixelTable DistinctBytesTable() {
    PixelTable table{};
    for (std::uint32_t index = 0; index < 256; ++index) {
        for (std::uint32_t byte = 0; byte < 4; ++byte) {
            table[index] |= ((index + 64 * byte) & 0xff) << (8 * byte);
        }
    }
    return table;
}

// Every colour with the same top byte (the alpha of ARGB, the padding of XRGB), which the lookup
// may leave out of its work, but must still write.
PixelTable SameTopByteTable(std::mt19937& random, std::uint32_t top) {
    PixelTable table = RandomTable(random);
    for (std::uint32_t& entry : table) {
        entry = (entry & 0x00ffffffu) | top << 24;
    }
    return table;
}

TEST(PaletteLookup, RowsOfEveryLengthAndAlignmentEqualTheReference) {
    std::mt19937 random(12);
    const struct {
        const char* name;
        PixelTable table;
    } palettes[] = {
        {"random", RandomTable(random)},
        {"distinct bytes", DistinctBytesTable()},
        {"opaque", SameTopByteTable(random, 0xff)},
        {"zero top byte", SameTopByteTable(random, 0)},
        // One colour off the others' top byte: the lookup must not take the first for all.
        {"one translucent",
         [&] {
             PixelTable table = SameTopByteTable(random, 0xff);
             table[200] &= 0x80ffffffu;
             return table;
         }()},
    };
    // Every index, then random ones: the lengths cross the lookup's blocks of 8 and 64 pixels
    // and their ends.
    std::vector<std::uint8_t> indices(1024);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint8_t>(i < 256 ? i : random());
    }
    const std::size_t counts[] = {0,   1,   2,   7,   8,   9,   15,  16,  17,  31,  33,  47,
                                  48,  49,  63,  64,  65,  100, 127, 128, 129, 191, 192, 193,
                                  255, 256, 257, 300, 319, 320, 321, 383, 384, 385, 640, 700};
    // Pixels around the row, to catch a write past either end.
    constexpr std::size_t margin = 20;
    for (const auto& palette : palettes) {
        PaletteLookup lookup;
        // Made for other colours first: a new table must replace what the lookup holds.
        lookup.Prepare(RandomTable(random));
        lookup.Prepare(palette.table);
        for (std::size_t count : counts) {
            // Sources at every offset in a 64-byte block, targets at every offset in one.
            for (std::size_t start = 0; start < 64; start += count < 64 ? 1 : 5) {
                const std::size_t target = margin + start % 17;
                std::vector<std::uint32_t> fast(count + 2 * margin, 0xdeadbeef);
                std::vector<std::uint32_t> reference = fast;
                lookup.LookUpRow(indices.data() + start, count, fast.data() + target);
                LookUpRowReference(indices.data() + start, count, palette.table,
                                   reference.data() + target);
                ASSERT_EQ(fast, reference)
                    << palette.name << ": source at " << start << ", target at " << target << ", "
                    << count << " pixels";
            }
        }
    }
}

TEST(PaletteLookup, PicturesEqualTheReferenceRowByRow) {
    std::mt19937 random(3);
    const PixelTable table = RandomTable(random);
    PaletteLookup lookup;
    lookup.Prepare(table);
    constexpr std::size_t width = 131;
    constexpr std::size_t height = 5;
    constexpr std::size_t indexPitch = 140;
    constexpr std::size_t pixelPitch = 4 * 137;
    std::vector<std::uint8_t> indices(indexPitch * height);
    for (std::uint8_t& index : indices) {
        index = static_cast<std::uint8_t>(random());
    }
    std::vector<std::uint8_t> fast(pixelPitch * height, 0x5a);
    std::vector<std::uint8_t> reference = fast;
    lookup.LookUpPicture(indices.data(), indexPitch, width, height, fast.data(), pixelPitch);
    for (std::size_t y = 0; y < height; ++y) {
        LookUpRowReference(indices.data() + y * indexPitch, width, table,
                           reinterpret_cast<std::uint32_t*>(reference.data() + y * pixelPitch));
    }
    EXPECT_EQ(fast, reference);
}

// The rows above go through the byte permutes wherever the processor has them; where it does
// not, the tests say so rather than pass as if they had tried them.
TEST(PaletteLookup, UsesTheBytePermutesWhereTheProcessorHasThem) {
#if !defined(VORNIX_BYTE_PERMUTES)
    EXPECT_FALSE(PaletteLookup().UsesBytePermutes());
#else
    __builtin_cpu_init();
    const bool processorHasThem =
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    EXPECT_EQ(PaletteLookup().UsesBytePermutes(), processorHasThem);
    if (!processorHasThem) {
        GTEST_SKIP() << "this processor has no AVX-512 VBMI: only the table of pairs was tested";
    }
#endif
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
    std::vector<ScaledPicture> pictures;
    for (const WindowSize& size : sizes) {
        const PictureGeometry geometry = FitPicture(size.width, size.height, 320, 200, 0);
        pictures.push_back({320, 200, geometry.scaleX, geometry.scaleY, geometry.picture.width,
                            geometry.picture.height});
    }
    // The frame at its own size, as the web's canvas holds it; and the same size made from a
    // frame enlarged twice, which blends.
    pictures.push_back({320, 200, 1, 1, 320, 200});
    pictures.push_back({320, 200, 2, 2, 320, 200});
    PictureScaler scaler;
    for (const ScaledPicture& picture : pictures) {
        const WindowSize size{picture.width, picture.height};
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
