// The letter chain's path, built once at start-up, and the letter wave drawn along it.
#pragma once

#include <cstdint>

#include "display/indexed_surface.h"

inline constexpr int pathLength = 1440;
extern std::int16_t xPath[pathLength];
extern std::int16_t yPath[pathLength];

extern std::int32_t waveIndex;
extern std::int32_t waveReverse;

// Builds xPath and yPath, then puts the bouncing lines into their start state.
void BuildPathTables();

void LetterWave(const IndexedSurface& sprites);
