// The size of the picture: the 320x200 mode the demo was made for. Every full-screen surface,
// the frame on screen and every captured frame have this size.
#pragma once

#include <cstdint>

#include "display/rect.h"

inline constexpr std::uint32_t screenWidth = 320;
inline constexpr std::uint32_t screenHeight = 200;

// The whole screen as a rectangle, for copies of a full frame.
inline constexpr Rect screenRect{0, 0, static_cast<std::int32_t>(screenWidth),
                                 static_cast<std::int32_t>(screenHeight)};
