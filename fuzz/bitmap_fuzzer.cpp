// The bitmap loaders and converters over any bytes standing in for the program's resources.
// An input starting with "BM" is taken as a bitmap file and handed over without its file
// header, as the resources are; anything else is handed over as it is.
//
// Besides surviving, a picture that loads may hold only the indices its depth can produce.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "assets/bitmap_converter.h"
#include "assets/copy_bitmap_to_surface.h"
#include "assets/dib_header.h"
#include "assets/load_assets.h"
#include "assets/palette.h"
#include "assets/resources.h"
#include "display/memory/memory_surface.h"
#include "fuzz/require.h"

namespace {

// Pictures larger than this are not made into a surface of their own size (the loaders have
// already read them against the real surfaces).
constexpr std::uint64_t ownSurfaceLimit = 1 << 20;

bool OnlyIndices(const IndexedSurface& surface, bool (*allowed)(std::uint8_t)) {
    for (std::uint32_t y = 0; y < surface.height; ++y) {
        for (std::uint32_t x = 0; x < surface.width; ++x) {
            if (!allowed(surface.Row(y)[x])) {
                return false;
            }
        }
    }
    return true;
}

// The loaders into a surface exactly the size the header claims.
void LoadIntoOwnSize(const BitmapConverter& converter, std::span<const std::uint8_t> dib) {
    const auto header = ReadDibHeader(dib);
    if (!header || header->width <= 0 || header->height <= 0 ||
        std::uint64_t(header->width) * std::uint64_t(header->height) > ownSurfaceLimit) {
        return;
    }
    IndexedSurface surface;
    FUZZ_REQUIRE(CreateMemorySurface(surface, std::uint32_t(header->width),
                                     std::uint32_t(header->height)) == statusOk);
    if (converter.LoadMonoBitmap(surface, IDB_BACK, 7) == statusOk) {
        FUZZ_REQUIRE(
            OnlyIndices(surface, [](std::uint8_t index) { return index == 0 || index == 7; }));
    }
    if (converter.LoadNibbleBitmap(surface, IDB_FONT, 0x20, 5) == statusOk) {
        FUZZ_REQUIRE(OnlyIndices(surface, [](std::uint8_t index) {
            return index == 5 || (index > 0x20 && index <= 0x2f);
        }));
    }
    // A surface that does not exist yet is refused or left alone, never written.
    IndexedSurface none;
    converter.LoadMonoBitmap(none, IDB_BACK, 7);
    FUZZ_REQUIRE(none.pixels == nullptr);
}

// The converters and the copy directly, with a size and source corner taken from the input.
void ConvertDirectly(const BitmapConverter& converter, std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 6) {
        return;
    }
    const std::uint32_t width = ReadLittle16(bytes.data()) % 1024;
    const std::uint32_t height = bytes[2] * 4u;
    const std::uint32_t sourceX = bytes[3] * 4u;
    const std::uint32_t sourceY = bytes[4];
    const bool mono = bytes[5] & 1;
    const auto bits = bytes.subspan(6);
    const auto expanded = mono ? converter.ExpandMono(bits, width, height, 0, 9)
                               : converter.ExpandNibbles(bits, width, height, 16, 0);
    if (!expanded) {
        return;
    }
    static IndexedSurface target;
    if (!target.Exists()) {
        FUZZ_REQUIRE(CreateMemorySurface(target, 320, 200, 336) == statusOk);
    }
    FUZZ_REQUIRE(CopyBitmapToSurface(target, {width, height, expanded.get()}, sourceX, sourceY) ==
                 statusOk);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool surfacesMade = !CreateMemorySurfaceSet();
    FUZZ_REQUIRE(surfacesMade);

    std::span<const std::uint8_t> dib(data, size);
    if (size >= fileHeaderSize && data[0] == 'B' && data[1] == 'M') {
        dib = dib.subspan(fileHeaderSize);
    }
    const BitmapResource table[] = {
        {IDB_PALETTE, dib}, {IDB_BACK, dib}, {IDB_FLOSKETS, dib},
        {IDB_SPRITES, dib}, {IDB_VERT, dib}, {IDB_FONT, dib},
    };
    SetBitmapResourceTable(table);

    const BitmapConverter converter;
    LoadAssets(nullptr);
    LoadPalette(PaletteSource::FromResource(IDB_PALETTE));
    LoadIntoOwnSize(converter, dib);
    ConvertDirectly(converter, std::span<const std::uint8_t>(data, size));

    RestoreBitmapResourceTable();
    return 0;
}
