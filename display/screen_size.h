// The size of the picture, screenWidth x screenHeight (the mode the demo was made for, in
// demo/demo_facts.h). Every full-screen surface, the frame on screen and every captured frame
// have this size.
#pragma once

#include <cstdint>

#include "demo/demo_facts.h"
#include "display/rect.h"

// The whole screen as a rectangle, for copies of a full frame.
inline constexpr Rect screenRect{0, 0, static_cast<std::int32_t>(screenWidth),
                                 static_cast<std::int32_t>(screenHeight)};
