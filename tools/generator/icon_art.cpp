/*
 * Composes the icon as palette indices at one of two base sizes, then enlarges it by a whole
 * factor. Both drawings put down the outlined letter first and the frame last, so the border
 * overwrites whatever reaches the edge.
 */
#include "icon_art.h"

#include "background_art.h"
#include "glyphs16.h"
#include "glyphs8.h"

namespace {

// The rosette of the background that the large icon shows: centre and reach in the tile.
constexpr int rosetteX = 222;
constexpr int rosetteY = 36;
constexpr int largeSide = 64;

void Frame(Canvas& icon) {
    for (int i = 0; i < icon.width; ++i) {
        for (const auto& [x, y] :
             {std::pair{i, 0}, {i, icon.height - 1}, {0, i}, {icon.width - 1, i}}) {
            icon.Set(x, y, iconMagenta);
        }
    }
}

// The letter enlarged `scale` times with its top-left corner at (left, top), outlined in black
// so that it stands out over the rosette.
void Letter(Canvas& icon, int left, int top, int scale) {
    const Canvas glyph = Glyph16(GlyphCell('V'));
    // Neighbour lookups reach two cells beyond the glyph, and Get does not check bounds, so
    // outside cells must count as blank here.
    const auto ink = [&](int x, int y) { return glyph.Contains(x, y) && glyph.Get(x, y) != 0; };
    // The range is one cell wider on each side to leave room for the outline. At scale 2 and left
    // 16 it starts at x = 14; in the small icon those cells fall off the canvas and are dropped.
    for (int y = -1; y <= glyph.height; ++y) {
        for (int x = -1; x <= glyph.width; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    near = near || ink(x + dx, y + dy);
                }
            }
            if (!near) {
                continue;
            }
            for (int sy = 0; sy < scale; ++sy) {
                for (int sx = 0; sx < scale; ++sx) {
                    icon.Set(left + x * scale + sx, top + y * scale + sy,
                             ink(x, y) ? iconYellow : iconBlack);
                }
            }
        }
    }
}

Canvas SmallIcon() {
    Canvas icon(16, 16);
    Letter(icon, 0, 0, 1);
    Frame(icon);
    return icon;
}

Canvas LargeIcon() {
    const Canvas tile = MakeBackgroundTile();
    Canvas icon(largeSide, largeSide);
    for (int y = 0; y < largeSide; ++y) {
        for (int x = 0; x < largeSide; ++x) {
            // Centres the window on the rosette: u runs from 190 to 253 and v from 4 to 67.
            const int u = rosetteX - largeSide / 2 + x;
            const int v = rosetteY - largeSide / 2 + y;
            icon.Set(x, y, tile.Contains(u, v) && tile.Get(u, v) != 0 ? iconMagenta : iconBlack);
        }
    }
    // The 16-pixel glyph doubled to 32 and placed at 16 is centred in 64.
    Letter(icon, largeSide / 4, largeSide / 4, 2);
    Frame(icon);
    return icon;
}

Canvas Enlarged(const Canvas& drawing, int scale) {
    Canvas icon(drawing.width * scale, drawing.height * scale);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            icon.Set(x, y, drawing.Get(x / scale, y / scale));
        }
    }
    return icon;
}

} // namespace

// The division truncates, so `size` must be a multiple of its base drawing's side: 48 gives 3 x
// 16, but 40 would give only 32 pixels.
Canvas MakeIcon(int size) {
    return size < largeSide ? Enlarged(SmallIcon(), size / 16)
                            : Enlarged(LargeIcon(), size / largeSide);
}
