// Line drawing on a canvas, for the vector artwork.
#pragma once

#include <cstdint>

#include "canvas.h"

struct Point {
    double x = 0;
    double y = 0;
};

// A one-pixel line that includes both end points; the ends are rounded to the nearest pixel.
void DrawLine(Canvas& canvas, Point from, Point to, std::uint8_t value);

// A line `width` pixels wide (1 or more), drawn as a row of one-pixel lines across it.
void DrawWideLine(Canvas& canvas, Point from, Point to, int width, std::uint8_t value);
