// Thirty red lines whose ends bounce off the frame's edges, the first end faster vertically and
// the second faster horizontally.
#pragma once

#include <array>
#include <cstdint>

#include "display/drawing_operations.h"

// x1, y1, x2, y2 in tempBackBuffer pixels, never clamped: an end may lie a pixel or two outside
// the frame and the line drawing clips it. The record is the one DrawLine takes, so the thirty
// lines go to it as one batch without copying.
using BouncingLine = LinePoints;

inline constexpr int lineCount = 30;

extern std::array<BouncingLine, lineCount> lines;
// 1: moving down (right); anything else: up (left).
extern std::array<std::int32_t, lineCount> lineDown;
extern std::array<std::int32_t, lineCount> lineRight;

// Thirty parallel strokes three rows apart, (135, 3i)-(185, 3i + 8), moving down and right.
// BuildPathTables calls it as its last step.
void SetLinesStartState();

// Moves every line one step, then draws all thirty into tempBackBuffer in one batch.
void BouncingLines();
