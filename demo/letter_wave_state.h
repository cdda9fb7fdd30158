// What the letter wave keeps from frame to frame (the path it follows is built once).
#pragma once

#include <cstdint>

struct LetterWaveState {
    // The path entry at which the next frame draws its first letter.
    std::int32_t waveIndex = 0;
    // 0 forward, anything else back.
    std::int32_t waveReverse = 0;
};
