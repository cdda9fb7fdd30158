// The frames a run writes, numbered as the demo shows them: frame N is the picture on screen
// after N frames, at the demo's frame rate (demo_facts.h).
#pragma once

#include <cstdint>

#include "demo/demo_facts.h"

inline constexpr std::uint32_t maximumFrameNumber = 1000000;

struct FrameRange {
    std::uint32_t first = 1;
    std::uint32_t last = 3000;

    std::uint32_t Count() const { return last - first + 1; }
};
