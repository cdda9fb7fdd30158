// What the bouncing lines keep from frame to frame.
#pragma once

#include <array>
#include <cstdint>

#include "display/drawing_operations.h"

// x1, y1, x2, y2 in tempBackBuffer pixels, never clamped: an end may lie a pixel or two outside
// the frame and the line drawing clips it. The record is the one DrawLine takes, so the thirty
// lines go to it as one batch without copying.
using BouncingLine = LinePoints;

inline constexpr int lineCount = 30;

// All zero until BuildPathTables puts the lines into their start state.
struct BouncingLinesState {
    std::array<BouncingLine, lineCount> lines{};
    // 1: moving down (right); anything else: up (left).
    std::array<std::int32_t, lineCount> lineDown{};
    std::array<std::int32_t, lineCount> lineRight{};
};
