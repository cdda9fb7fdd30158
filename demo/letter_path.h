// The letter chain's path, built once at start-up, and the letter wave drawn along it.
#pragma once

#include <cstdint>

#include "demo/letter_wave_state.h"
#include "display/indexed_surface.h"

// Three segments: 0-359 a growing loop, 360-719 a swing that dips below row 100, 720-1439 a
// growing figure of eight. Every entry keeps a 16x16 cell inside the 320x200 frame.
inline constexpr int pathLength = 1440;
extern std::int16_t xPath[pathLength];
extern std::int16_t yPath[pathLength];

extern LetterWaveState letterWaveState;

// Builds xPath and yPath, then puts the bouncing lines into their start state.
void BuildPathTables();

// Draws the twelve 16x16 cells of letterStrip (192x16) keyed into tempBackBuffer, 8 entries
// apart along the path, and moves the chain on by one entry.
void LetterWave(const IndexedSurface& letterStrip);
