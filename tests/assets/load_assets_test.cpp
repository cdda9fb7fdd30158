// LoadAssets over the embedded resources and the memory surface set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "assets/load_assets.h"
#include "assets/resources.h"
#include "display/memory/memory_surface.h"
#include "display/surface_set.h"
#include "test_bitmaps.h"

namespace {

// Goes row by row and stops at the width, so the pitch padding is left out and the result can be
// compared with the packed values of a decoded file.
std::vector<std::uint8_t> SurfacePixels(const IndexedSurface& surface) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < surface.height; ++y) {
        pixels.insert(pixels.end(), surface.Row(y), surface.Row(y) + surface.width);
    }
    return pixels;
}

// What a surface must hold: the file's pixel values mapped the way its table row says.
std::vector<std::uint8_t> Expected(const char* file, std::uint8_t setIndexOrBase, bool mono) {
    // Value 0 stays 0 in both modes. Otherwise a mono bitmap gives the set index itself, while a
    // nibble bitmap adds the base: with base 3, value 5 becomes 8.
    const DecodedBitmap decoded = DecodeResourceFile(file);
    std::vector<std::uint8_t> pixels;
    for (const std::uint8_t value : decoded.values) {
        pixels.push_back(value == 0 ? 0
                         : mono     ? setIndexOrBase
                                    : static_cast<std::uint8_t>(setIndexOrBase + value));
    }
    return pixels;
}

// Counts as "not loaded" in these tests, which works because the set's surfaces start out zeroed.
bool AllZero(const IndexedSurface& surface) {
    const std::vector<std::uint8_t> pixels = SurfacePixels(surface);
    return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; });
}

class LoadAssetsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateMemorySurfaceSet(), std::nullopt);
        // An old name is put there on purpose, so the success test can show that LoadAssets clears
        // it.
        std::strcpy(failedAssetName, "left over");
    }
    // The surfaces and the resource table are shared by the whole program, so both are put back
    // for the next test.
    void TearDown() override {
        RestoreBitmapResourceTable();
        ReleaseMemorySurfaceSet();
    }
};

TEST_F(LoadAssetsTest, LoadsEveryAssetWithItsIndices) {
    EXPECT_EQ(LoadAssets(nullptr), 1);
    EXPECT_STREQ(failedAssetName, "");
    EXPECT_EQ(SurfacePixels(surface1), Expected("floskets.bmp", 1, true));
    EXPECT_EQ(SurfacePixels(surface2), Expected("back.bmp", 2, true));
    EXPECT_EQ(SurfacePixels(sprites), Expected("sprites.bmp", 3, true));
    // One font file fills three surfaces: base 3 for the first, base 10 for the other two.
    EXPECT_EQ(SurfacePixels(font), Expected("font.bmp", 3, false));
    EXPECT_EQ(SurfacePixels(font2), Expected("font.bmp", 10, false));
    EXPECT_EQ(SurfacePixels(font3), Expected("font.bmp", 10, false));
    EXPECT_EQ(SurfacePixels(verticalFont), Expected("vert.bmp", 18, true));
}

TEST_F(LoadAssetsTest, MissingSpriteStripStopsAfterTheTwoArtworks) {
    std::vector<BitmapResource> table;
    // Copies every entry but one, so the real lookup misses just that number and the other assets
    // stay loadable.
    for (const BitmapResource& resource : EmbeddedBitmapResources()) {
        if (resource.number != IDB_SPRITES) {
            table.push_back(resource);
        }
    }
    SetBitmapResourceTable(table);

    EXPECT_EQ(LoadAssets(nullptr), 0);
    EXPECT_STREQ(failedAssetName, "IDB_SPRITES");
    EXPECT_EQ(SurfacePixels(surface1), Expected("floskets.bmp", 1, true));
    EXPECT_EQ(SurfacePixels(surface2), Expected("back.bmp", 2, true));
    // Their resources are still in the table, so empty surfaces here mean that loading stopped at
    // the failure and did not merely skip the sprites.
    for (const IndexedSurface* later : {&sprites, &font, &font2, &font3, &verticalFont}) {
        EXPECT_TRUE(AllZero(*later));
    }
}

TEST_F(LoadAssetsTest, FailedFontIsReportedUnderTheSharedName) {
    std::vector<BitmapResource> table;
    for (const BitmapResource& resource : EmbeddedBitmapResources()) {
        if (resource.number != IDB_FONT) {
            table.push_back(resource);
        }
    }
    SetBitmapResourceTable(table);
    EXPECT_EQ(LoadAssets(nullptr), 0);
    EXPECT_STREQ(failedAssetName, "IDB_FONT");
    // Sprites filled and vertical font empty place the failure between the two. The name alone
    // cannot tell which of the three font surfaces failed, since they share one resource.
    EXPECT_FALSE(AllZero(sprites));
    EXPECT_TRUE(AllZero(verticalFont));
}

} // namespace
