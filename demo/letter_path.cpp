#include "demo/letter_path.h"

#include <cmath>

#include "demo/bouncing_lines.h"
#include "demo/demo_facts.h"
#include "display/drawing_operations.h"
#include "display/surface_set.h"

std::int16_t xPath[pathLength];
std::int16_t yPath[pathLength];

LetterWaveState letterWaveState;

namespace {

constexpr int segmentLength = 360;
constexpr auto letterSize = static_cast<int>(verticalFontCellSize);
constexpr std::int32_t letterSpacing = 8;
// Twelve steps of 8 less one: a frame that starts at s leaves the next one at s + 1 (or s - 1).
constexpr std::int32_t frameRewind = letterCount * letterSpacing - 1;

// Close to m degrees: 6.28 stands in for 2 pi, so 360 steps fall slightly short of a full turn.
// The multiplications are kept in this order, in double, to give the same tables everywhere.
double Angle(int m) {
    return (static_cast<double>(m) * 6.28) * 0.002777777777777778;
}

std::int16_t Truncated(double value) {
    return static_cast<std::int16_t>(static_cast<std::int32_t>(value));
}

void Store(int n, double x, double y) {
    xPath[n] = Truncated(x);
    yPath[n] = Truncated(y);
    // The second turn of the first loop rises above the frame; it rides along the top edge.
    if (yPath[n] < 0) {
        yPath[n] = 0;
    }
}

} // namespace

void BuildPathTables() {
    for (int i = 0; i < segmentLength; ++i) {
        const double t = Angle(i);
        Store(i, 160.0 + 80.0 * std::cos(2.0 * t), 100.0 + (i / 3) * std::sin(2.0 * t));
    }
    for (int j = 0; j < segmentLength; ++j) {
        const double t = Angle(j);
        Store(segmentLength + j, 160.0 + 80.0 * std::cos(2.0 * t),
              100.0 + (j / 3) * std::sin(0.5 * t));
    }
    // b grows after each k that is a multiple of 3, so it is k / 3 rounded up.
    int b = 0;
    for (int k = 0; k < 2 * segmentLength; ++k) {
        const double t = Angle(k);
        Store(2 * segmentLength + k, 160.0 + (b / 2) * std::cos(2.0 * t),
              100.0 + (b / 3) * std::sin(4.0 * t));
        if (k % 3 == 0) {
            ++b;
        }
    }
    SetLinesStartState();
}

void LetterWave(const IndexedSurface& letterStrip) {
    // The direction is read once: the chain that hits an end finishes the frame the way it began
    // and folds back around its trailing letter in the next frame.
    auto& [waveIndex, waveReverse] = letterWaveState;
    const bool reverse = waveReverse != 0;
    for (int q = 0; q < letterCount; ++q) {
        const int cell = letterCount - 1 - q;
        const Rect source{cell * letterSize, 0, cell * letterSize + letterSize, letterSize};
        FastCopy(tempBackBuffer, xPath[waveIndex], yPath[waveIndex], letterStrip, source, true);
        if (!reverse) {
            waveIndex += letterSpacing;
            if (waveIndex >= pathLength) {
                waveReverse = 1;
            }
        } else {
            waveIndex -= letterSpacing;
            if (waveIndex <= 0) {
                waveReverse = 0;
            }
        }
    }
    // At the near end the chain restarts from entry 0 rather than stepping back.
    if (waveIndex != 0) {
        waveIndex += reverse ? frameRewind : -frameRewind;
    }
}
