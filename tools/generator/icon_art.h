// The program's icon, drawn from the demo's own artwork at the sizes desktops and Windows ask
// for.
#pragma once

#include <array>

#include "canvas.h"

// The icon's colours: the canvas's pixel values are indices of the demo's palette.
enum IconColour : std::uint8_t { iconBlack = 0, iconMagenta = 1, iconYellow = 18 };

inline constexpr std::array<int, 6> iconSizes{16, 32, 48, 64, 128, 256};

// A size x size picture of IconColour values: the letter V of the sprite font in the letter
// chain's yellow, on black in a frame of the background's magenta; from 64 pixels up it stands
// on one of the background's rosettes. Every size is a whole-number enlargement of a 16-pixel or
// a 64-pixel drawing, so the pixels stay sharp.
Canvas MakeIcon(int size);
