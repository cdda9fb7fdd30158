// What a background pan keeps from frame to frame.
#pragma once

#include <cstdint>

// The window's origin in the artwork and the side of its circuit it is travelling along; both
// pans start in phase 0 at (0, 0).
struct PanState {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t phase = 0;
};
