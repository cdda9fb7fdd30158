/*
 * Rasterises lines with integer error stepping. Wide lines are built from parallel one-pixel
 * lines, so all pixels go through Canvas::Set, which drops those outside the canvas.
 */
#include "drawing.h"

#include <cmath>
#include <cstdlib>

void DrawLine(Canvas& canvas, Point from, Point to, std::uint8_t value) {
    int x0 = static_cast<int>(std::lround(from.x));
    int y0 = static_cast<int>(std::lround(from.y));
    const int x1 = static_cast<int>(std::lround(to.x));
    const int y1 = static_cast<int>(std::lround(to.y));
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        canvas.Set(x0, y0, value);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        // Both tests use the error from before either step, so one pass can move diagonally. From
        // (0,0) to (2,1) the error starts at 1 and the pixels are (0,0), (1,1), (2,1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void DrawWideLine(Canvas& canvas, Point from, Point to, int width, std::uint8_t value) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    // A zero length has no direction and would divide by zero below.
    if (width <= 1 || length == 0) {
        DrawLine(canvas, from, to, value);
        return;
    }
    // Offsets of half a pixel across the line fill it without holes.
    const double nx = -dy / length;
    const double ny = dx / length;
    // Width 3 gives offsets -1 to 1, five overlapping lines.
    const double half = (width - 1) / 2.0;
    for (double offset = -half; offset <= half + 1e-9; offset += 0.5) {
        DrawLine(canvas, {from.x + nx * offset, from.y + ny * offset},
                 {to.x + nx * offset, to.y + ny * offset}, value);
    }
}
