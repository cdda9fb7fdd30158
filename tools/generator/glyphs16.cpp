#include "glyphs16.h"

#include "glyphs8.h"

namespace {

bool Inked(const Glyph8& glyph, int x, int y) {
    return x >= 0 && y >= 0 && x < 8 && y < 7 &&
           glyph[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
}

} // namespace

// The 8x8 shapes doubled with Scale2x, which rounds the stair steps of diagonals instead of
// repeating them, so the big letters keep the small ones' design without looking blocky. They
// sit one column in, with the two bottom rows left blank to space the letters of a column.
Canvas Glyph16(int cell) {
    Canvas canvas(16, 16);
    if (cell < 0 || cell >= 30) {
        return canvas;
    }
    const Glyph8& glyph = Glyphs8()[static_cast<std::size_t>(cell)];
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool p = Inked(glyph, x, y);
            const bool up = Inked(glyph, x, y - 1);
            const bool down = Inked(glyph, x, y + 1);
            const bool left = Inked(glyph, x - 1, y);
            const bool right = Inked(glyph, x + 1, y);
            const bool topLeft = (left == up && left != down && up != right) ? up : p;
            const bool topRight = (up == right && up != left && right != down) ? right : p;
            const bool bottomLeft = (down == left && down != right && left != up) ? left : p;
            const bool bottomRight = (right == down && right != up && down != left) ? down : p;
            const int px = 1 + 2 * x;
            const int py = 2 * y;
            canvas.Set(px, py, topLeft);
            canvas.Set(px + 1, py, topRight);
            canvas.Set(px, py + 1, bottomLeft);
            canvas.Set(px + 1, py + 1, bottomRight);
        }
    }
    return canvas;
}
