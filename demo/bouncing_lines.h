// Thirty red lines whose ends bounce off the frame's edges, the first end faster vertically and
// the second faster horizontally.
#pragma once

#include "demo/bouncing_lines_state.h"

extern BouncingLinesState bouncingLinesState;

// Thirty parallel strokes three rows apart, (135, 3i)-(185, 3i + 8), moving down and right.
// BuildPathTables calls it as its last step.
void SetLinesStartState();

// Moves every line one step, then draws all thirty into tempBackBuffer in one batch.
void BouncingLines();
