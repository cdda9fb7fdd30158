// Resource 108, the background artwork: one picture repeated two by two on 640x400, 1 bit.
#pragma once

#include "canvas.h"
#include "demo/demo_facts.h"

// One screen high, and one column wider than the screen (the seam column).
inline constexpr int tileWidth = screenWidth + 1;
inline constexpr int tileHeight = screenHeight;

// The picture itself. Its last column (320) is the seam column where two copies meet.
Canvas MakeBackgroundTile();

// The 640x400 artwork: copies of the tile at (0, 0) and (321, 0), and one pixel further left
// at (-1, 200) and (320, 200).
Canvas MakeBackground();
