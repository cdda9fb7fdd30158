#include "assets/load_assets.h"

#include <array>
#include <cstring>

#include "assets/bitmap_converter.h"
#include "assets/resources.h"
#include "display/injected_fault.h"
#include "display/surface_set.h"

char failedAssetName[failedAssetNameSize];

namespace {

enum class Depth { mono, nibbles };

struct AssetRow {
    const char* name;
    IndexedSurface* surface;
    int resource;
    Depth depth;
    // The index of set bits (mono), or the base added to every non-zero nibble.
    std::uint8_t index;
};

// The three glyph sheets share one bitmap and differ only in their indices, so a failure of any
// of them is reported under the same name.
const std::array<AssetRow, 7> assetTable{{
    {"IDB_FLOSKETS", &surface1, IDB_FLOSKETS, Depth::mono, 1},
    {"IDB_BACK", &surface2, IDB_BACK, Depth::mono, 2},
    {"IDB_SPRITES", &sprites, IDB_SPRITES, Depth::mono, 3},
    {"IDB_FONT", &font, IDB_FONT, Depth::nibbles, 3},
    {"IDB_FONT", &font2, IDB_FONT, Depth::nibbles, 10},
    {"IDB_FONT", &font3, IDB_FONT, Depth::nibbles, 10},
    {"IDB_VERT", &verticalFont, IDB_VERT, Depth::mono, 18},
}};

} // namespace

int LoadAssets(void* /*mainWindow*/) {
    failedAssetName[0] = '\0';
    const BitmapConverter converter;
    for (const AssetRow& row : assetTable) {
        const Status status = CallUnlessInjected(FaultPoint::asset, [&] {
            return row.depth == Depth::mono
                       ? converter.LoadMonoBitmap(*row.surface, row.resource, row.index)
                       : converter.LoadNibbleBitmap(*row.surface, row.resource, row.index, 0);
        });
        if (Failed(status)) {
            std::strncpy(failedAssetName, row.name, failedAssetNameSize - 1);
            failedAssetName[failedAssetNameSize - 1] = '\0';
            return 0;
        }
    }
    return 1;
}
