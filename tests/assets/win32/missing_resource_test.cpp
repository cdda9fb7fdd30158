// LoadAssets in a program that lacks bitmap resource 110 (this test's resource script leaves it
// out): LoadImageA finds nothing, the sprite strip fails, and the assets before it stay loaded
// while those after it are never touched.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "assets/load_assets.h"
#include "directdraw_session.h"
#include "display/drawing_operations.h"
#include "display/surface_set.h"
#include "display/win32/directdraw_surface.h"

namespace {

constexpr std::uint8_t untouched = 0x55;

std::set<std::uint8_t> IndicesIn(const IndexedSurface& surface) {
    std::vector<std::uint8_t> pixels;
    EXPECT_EQ(ReadSurfacePixels(surface, pixels), DD_OK);
    return {pixels.begin(), pixels.end()};
}

TEST(LoadAssetsWithoutTheSpriteStrip, NamesItAndKeepsTheArtworksLoadedBeforeIt) {
    OpenDisplay();
    IndexedSurface* const assetSurfaces[] = {&surface1, &surface2, &sprites,     &font,
                                             &font2,    &font3,    &verticalFont};
    for (IndexedSurface* surface : assetSurfaces) {
        ASSERT_EQ(ColorFill(*surface, nullptr, untouched), DD_OK);
    }

    EXPECT_EQ(LoadAssets(SessionWindow()), 0);
    EXPECT_STREQ(failedAssetName, "IDB_SPRITES");

    EXPECT_EQ(IndicesIn(surface1), (std::set<std::uint8_t>{0, 1}));
    EXPECT_EQ(IndicesIn(surface2), (std::set<std::uint8_t>{0, 2}));
    for (IndexedSurface* surface : {&sprites, &font, &font2, &font3, &verticalFont}) {
        EXPECT_EQ(IndicesIn(*surface), std::set<std::uint8_t>{untouched});
    }
}

} // namespace
