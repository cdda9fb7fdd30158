// The frame composer: one call per displayed frame builds the frame in tempBackBuffer and
// copies it to backBuffer.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t frameCounterLimit = 10000;
extern std::uint32_t frameCounter;

void RenderFrame();
