// Pictures at a rate below the demo's 70 frames a second: picture k is shown at k / rate seconds
// and shows the demo frame on screen then, frame first + floor(k * 70 / rate).
#pragma once

#include <cstdint>

#include "tools/capture/frame_range.h"

// Whether frame `number` of a range starting at `first` is shown by one of the pictures.
bool IsPictureFrame(std::uint32_t first, std::uint32_t number, int picturesPerSecond);
