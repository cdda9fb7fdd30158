#include "artwork.h"

#include <cstdio>
#include <vector>

#include "background_art.h"
#include "bmp_writer.h"
#include "font_sheets.h"
#include "overlay_art.h"
#include "palette_bitmap.h"

namespace {

// The loaders ignore the colour tables of the 1-bit and 4-bit files; each table holds the
// colours the layer is shown in, so the files look right in an image viewer too.
std::vector<Rgb> TwoColours(std::size_t paletteIndex) {
    return {Rgb{}, DemoPalette()[paletteIndex]};
}

std::vector<Rgb> FontShades() {
    const std::vector<Rgb> palette = DemoPalette();
    std::vector<Rgb> colours(16);
    for (std::size_t shade = 1; shade <= 7; ++shade) {
        colours[shade] = palette[3 + shade];
    }
    return colours;
}

bool Write(const std::filesystem::path& path, const Canvas& canvas, int bitCount,
           const std::vector<Rgb>& colours, bool declareUsedColours = false) {
    if (!WriteBmp(path, canvas, bitCount, colours, declareUsedColours)) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

bool WriteArtwork(const std::filesystem::path& folder) {
    return Write(folder / "floskets.bmp", MakeBackground(), 1, TwoColours(1)) &&
           Write(folder / "back.bmp", MakeOverlay(), 1, TwoColours(2)) &&
           Write(folder / "sprites.bmp", MakeSpriteStrip(), 1, TwoColours(3)) &&
           Write(folder / "font.bmp", MakeFontSheet8(), 4, FontShades()) &&
           Write(folder / "vert.bmp", MakeFontSheet16(), 1, TwoColours(18)) &&
           Write(folder / "palette.bmp", Canvas(1, 1), 8, DemoPalette(), true);
}
