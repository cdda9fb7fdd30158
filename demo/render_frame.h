// The frame composer: one call per displayed frame builds the frame in tempBackBuffer and
// copies it to backBuffer.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t frameCounterLimit = 10000;
extern std::uint32_t frameCounter;

// Frame counts after which each layer is drawn (the background always is). A layer is first
// drawn in the frame whose count is one more than its threshold.
inline constexpr std::uint32_t overlayThreshold = 600;
inline constexpr std::uint32_t linesThreshold = 720;
inline constexpr std::uint32_t lettersThreshold = 960;
inline constexpr std::uint32_t verticalAndTopThreshold = 1500;
inline constexpr std::uint32_t secondScrollerThreshold = 350;
inline constexpr std::uint32_t bigScrollerThreshold = 2000;

void RenderFrame();

// Returns every layer to its state right after start-up: frameCounter 0, pans, lines, letters
// and scrollers at their start (the path tables rebuilt), and the scroll strips, the stretch
// buffer and the vertical column cleared if they exist. For tests and tools that replay the
// demo from its beginning; the program itself never calls it.
void ResetDemoState();
