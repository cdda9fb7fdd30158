/*
 * Moves a shared array of line records one step per frame, with separate vertical and horizontal
 * direction flags for each line, then draws the array in one call. SetLinesStartState must run
 * first: from zeroed state all the lines would coincide.
 */
#include "demo/bouncing_lines.h"

#include "display/surface_set.h"

BouncingLinesState bouncingLinesState;

namespace {

constexpr std::int32_t bottomEdge = screenRect.bottom;
constexpr std::int32_t rightEdge = screenRect.right;

} // namespace

void SetLinesStartState() {
    auto& [lines, lineDown, lineRight] = bouncingLinesState;
    for (int i = 0; i < lineCount; ++i) {
        lines[i] = {135, 3 * i, 185, 3 * i + 8};
        lineDown[i] = 1;
        lineRight[i] = 1;
    }
}

void BouncingLines() {
    // A turn only flips the flag: the end that reached the edge is drawn there this frame and
    // comes back from the next one.
    auto& [lines, lineDown, lineRight] = bouncingLinesState;
    for (int i = 0; i < lineCount; ++i) {
        BouncingLine& line = lines[i];
        if (lineDown[i] == 1) {
            line.y1 += 2;
            line.y2 += 1;
            if (line.y2 >= bottomEdge || line.y1 >= bottomEdge) {
                lineDown[i] = 0;
            }
        } else {
            line.y1 -= 2;
            line.y2 -= 1;
            if (line.y2 <= 0 || line.y1 <= 0) {
                lineDown[i] = 1;
            }
        }
        if (lineRight[i] == 1) {
            line.x2 += 2;
            line.x1 += 1;
            // Either end turns the whole line. From 185, x2 reaches 321 after 68 steps, with x1 at
            // 203.
            if (line.x2 >= rightEdge || line.x1 >= rightEdge) {
                lineRight[i] = 0;
            }
        } else {
            line.x2 -= 2;
            line.x1 -= 1;
            if (line.x1 <= 0 || line.x2 <= 0) {
                lineRight[i] = 1;
            }
        }
    }
    DrawLine(tempBackBuffer, lines);
}
