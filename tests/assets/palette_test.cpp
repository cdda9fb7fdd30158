// LoadPalette from the embedded resource 103, from hand-made resources and from bitmap files.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "assets/palette.h"
#include "assets/resources.h"
#include "test_bitmaps.h"

namespace {

// Works out the fallback colour apart from the loader: three bits of red, three of green and two
// of blue. Seven steps of 255 / 7, rounded down, and three steps of 85 both reach 255, so index
// 255 is pure white.
PaletteEntry Cube(unsigned i) {
    return {static_cast<std::uint8_t>(((i >> 5) & 7) * 255 / 7),
            static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7),
            static_cast<std::uint8_t>((i & 3) * 85), 0};
}

TEST(DemoPalette, HoldsTheLayerColoursAndTheSixLevelCube) {
    const Palette palette = LoadPalette(PaletteSource::FromResource(paletteResource));
    // Written as 0xRRGGBB and split by the shifts below; the fourth byte of an entry is expected
    // to be 0.
    constexpr std::array<std::uint32_t, 20> layerColours{
        0x000000, 0xe100df, 0x00df00, 0x99ffff, 0xffffff, 0xefefff, 0xe9e9ff,
        0xcfcfff, 0xbfb8ff, 0xafa8ff, 0x9f98ff, 0xef00ff, 0xe900ff, 0xcf00ff,
        0xbf00ff, 0xaf00ff, 0x9f00ff, 0x8f00ff, 0xffff00, 0x000000};
    for (std::size_t i = 0; i < layerColours.size(); ++i) {
        const std::uint32_t c = layerColours[i];
        EXPECT_EQ(palette[i], (PaletteEntry{static_cast<std::uint8_t>(c >> 16),
                                            static_cast<std::uint8_t>(c >> 8),
                                            static_cast<std::uint8_t>(c), 0}))
            << "entry " << i;
    }
    // The four samples fit index = 36 * green + 6 * red + blue, with levels 0 to 5 in steps of
    // 0x33. Index 100 is green 2, red 4, blue 4, so (0xcc, 0x66, 0xcc), and index 30 is red 5
    // alone. The cube ends at 215, and the layer colours take the place of its first 20 entries.
    EXPECT_EQ(palette[30], (PaletteEntry{255, 0, 0, 0}));
    EXPECT_EQ(palette[215], (PaletteEntry{255, 255, 255, 0}));
    EXPECT_EQ(palette[20], (PaletteEntry{0x99, 0, 0x66, 0}));
    EXPECT_EQ(palette[100], (PaletteEntry{0xcc, 0x66, 0xcc, 0}));
    for (std::size_t i = 216; i < 256; ++i) {
        EXPECT_EQ(palette[i], PaletteEntry{}) << "entry " << i;
    }
    // Looks through all 256 entries, so a layer colour changed to pure red would fail here as
    // well.
    int pureRed = 0;
    for (const PaletteEntry& entry : palette) {
        pureRed += entry == PaletteEntry{255, 0, 0, 0};
    }
    EXPECT_EQ(pureRed, 1) << "the line pen's red must find exactly one index";
}

class PaletteResourceTest : public testing::Test {
protected:
    void TearDown() override { RestoreBitmapResourceTable(); }

    // The bytes are kept in the fixture because the table entry refers to them while LoadPalette
    // reads.
    Palette LoadFrom(const std::vector<std::uint8_t>& dib) {
        bytes_ = std::make_unique<ExactBytes>(dib);
        table_ = {BitmapResource{paletteResource, bytes_->Span()}};
        SetBitmapResourceTable(table_);
        return LoadPalette(PaletteSource::FromResource(paletteResource));
    }

    std::unique_ptr<ExactBytes> bytes_;
    std::array<BitmapResource, 1> table_{};
};

TEST_F(PaletteResourceTest, MissingResourceKeepsTheCube) {
    // An empty table makes the lookup itself fail, which is reported on stderr but still returns a
    // full palette.
    SetBitmapResourceTable({});
    testing::internal::CaptureStderr();
    const Palette palette = LoadPalette(PaletteSource::FromResource(paletteResource));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lock resource failed\n");
    EXPECT_EQ(palette[255], (PaletteEntry{255, 255, 255, 0}));
    EXPECT_EQ(palette[28], (PaletteEntry{0, 255, 0, 0}));
    EXPECT_EQ(palette[0], (PaletteEntry{0, 0, 0, 0}));
    // Split as 101 011 10: red 5 * 255 / 7 = 182, green 3 * 255 / 7 = 109, blue 2 * 85 = 170.
    EXPECT_EQ(palette[0b10101110], (PaletteEntry{182, 109, 170, 0}));
}

// How many leading entries each header takes from its table; the rest stays the cube.
TEST_F(PaletteResourceTest, ColourCountFollowsTheHeader) {
    struct Case {
        const char* what;
        DibFields fields;
        std::size_t tableEntries;
        std::size_t taken;
    };
    auto fields = [](std::uint16_t bitCount, std::uint32_t used, std::uint32_t headerSize = 40) {
        DibFields f;
        f.width = 1;
        f.height = 1;
        f.bitCount = bitCount;
        f.usedColours = used;
        f.headerSize = headerSize;
        return f;
    };
    // A used count of 0 means the full table of the depth, so 4 bits give 16 entries and 8 bits
    // give 256. A declared count is then held to 256 and to the entries that are really there: 256
    // declared over ten stored gives 10. At 24 bits no colours are taken even when some are
    // declared, and a header size below 40 or past the data takes none either.
    const std::vector<Case> cases{
        {"24 bits per pixel", fields(24, 0), 8, 0},
        {"24 bits per pixel, colours declared", fields(24, 8), 8, 0},
        {"used-colour count", fields(8, 5), 8, 5},
        {"full table of 4 bits", fields(4, 0), 16, 16},
        {"full table of 8 bits", fields(8, 0), 256, 256},
        {"count capped at 256", fields(8, 300), 300, 256},
        {"count capped at the bytes present", fields(8, 256), 10, 10},
        {"longer header, table after it", fields(8, 3, 52), 3, 3},
        {"header below 40", fields(8, 3, 12), 3, 0},
        {"header past the end", fields(8, 3, 5000), 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fourth byte of every table entry is 0x5A, so the zero expected below shows that it
        // is cleared and not copied.
        const Palette palette = LoadFrom(MakeDib(c.fields, c.tableEntries, {0}, 0x5A));
        for (unsigned i = 0; i < 256; ++i) {
            // The table's entries are greys that go up by 0x11 and wrap at eight bits: entry 0 is
            // 0x11, entry 1 is 0x22 and entry 15 is 0x10. No two of the 256 are alike, so an entry
            // read from the wrong place shows.
            const auto level = static_cast<std::uint8_t>(0x11 * (i + 1));
            const PaletteEntry expected =
                i < c.taken ? PaletteEntry{level, level, level, 0} : Cube(i);
            ASSERT_EQ(palette[i], expected) << "entry " << i;
        }
    }
}

TEST_F(PaletteResourceTest, EntriesSwapBlueAndRedAndClearTheFlags) {
    DibFields fields;
    fields.width = 1;
    fields.height = 1;
    fields.bitCount = 8;
    fields.usedColours = 1;
    std::vector<std::uint8_t> dib = MakeDib(fields, 1, {0, 0, 0, 0});
    // The table starts right after the 40-byte header, and three different values are needed to
    // see the swap, which a grey entry would hide.
    dib[40] = 0x10; // blue
    dib[41] = 0x20; // green
    dib[42] = 0x30; // red
    dib[43] = 0x77;
    EXPECT_EQ(LoadFrom(dib)[0], (PaletteEntry{0x30, 0x20, 0x10, 0}));
    EXPECT_EQ(LoadFrom(std::vector<std::uint8_t>(dib.begin(), dib.begin() + 39))[0], Cube(0))
        << "a header cut short keeps the cube";
}

class PaletteFileTest : public testing::Test {
protected:
    // Removing a file that was never written is no error, so this holds also when a test stops
    // early.
    void TearDown() override { std::filesystem::remove(path_); }

    // A bitmap file: 14-byte file header, then a DIB with `entries` table entries.
    Palette LoadFile(const DibFields& fields, std::size_t entries) {
        // Only the two letters are filled in. The size and offset fields stay zero, so the colours
        // have to be found from the fixed 14 bytes and the DIB header that follows.
        std::vector<std::uint8_t> file{'B', 'M'};
        file.resize(14, 0);
        std::vector<std::uint8_t> dib = MakeDib(fields, entries, {0, 0, 0, 0}, 0x5A);
        // Blue and red are overwritten so that they differ; green keeps the grey level, 0x11 for
        // entry 0 and 0x22 for entry 1. The offset uses the header size, so it also holds for the
        // 44-byte header.
        for (std::size_t i = 0; i < entries; ++i) {
            dib[fields.headerSize + 4 * i] = 0x01;     // blue
            dib[fields.headerSize + 4 * i + 2] = 0x03; // red
        }
        file.insert(file.end(), dib.begin(), dib.end());
        // The stream is a temporary, closed at the end of this statement, so the whole file is
        // written before LoadPalette opens it.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        return LoadPalette(PaletteSource::FromFile(path_.string()));
    }

    // The process number and the test name keep tests that run side by side from sharing a file.
    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() /
        ("vornix-palette-" + std::to_string(getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp");
};

TEST_F(PaletteFileTest, CountedEntriesSwapBlueAndRedAndKeepTheFourthByte) {
    DibFields fields;
    fields.width = 1;
    fields.height = 1;
    fields.bitCount = 8;
    fields.usedColours = 2;
    // The file holds 256 entries but declares two, so entry 2 falling back to the cube shows that
    // the declared count decides. The fourth byte stays 0x5A here, while the resource path clears
    // it.
    const Palette palette = LoadFile(fields, 256);
    const std::uint8_t green1 = 0x11;
    const std::uint8_t green2 = 0x22;
    EXPECT_EQ(palette[0], (PaletteEntry{0x03, green1, 0x01, 0x5A}));
    EXPECT_EQ(palette[1], (PaletteEntry{0x03, green2, 0x01, 0x5A}));
    EXPECT_EQ(palette[2], Cube(2));
}

TEST_F(PaletteFileTest, HeaderSizeMustBeExactlyForty) {
    DibFields fields;
    fields.width = 1;
    fields.height = 1;
    fields.bitCount = 8;
    // A resource may have a longer header and its table is found after it; in a file any size but
    // 40 leaves the whole cube in place.
    fields.headerSize = 44;
    const Palette palette = LoadFile(fields, 256);
    for (unsigned i = 0; i < 256; ++i) {
        ASSERT_EQ(palette[i], Cube(i)) << "entry " << i;
    }
}

TEST(PaletteFile, UnopenableFileKeepsTheCube) {
    const Palette palette = LoadPalette(PaletteSource::FromFile("/nonexistent/vornix/palette.bmp"));
    for (unsigned i = 0; i < 256; ++i) {
        ASSERT_EQ(palette[i], Cube(i)) << "entry " << i;
    }
}

TEST(PaletteFile, CommittedPaletteFileGivesTheSameColoursAsTheResource) {
    const Palette fromResource = LoadPalette(PaletteSource::FromResource(paletteResource));
    const Palette fromFile =
        LoadPalette(PaletteSource::FromFile(ResourcePath("palette.bmp").string()));
    // Whole entries are compared, the fourth byte included. A file keeps that byte and a resource
    // clears it, so the counted entries of the committed file must store 0 there.
    EXPECT_EQ(fromFile, fromResource);
}

} // namespace
