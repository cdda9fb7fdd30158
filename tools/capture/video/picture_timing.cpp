#include "tools/capture/video/picture_timing.h"

bool IsPictureFrame(std::uint32_t first, std::uint32_t number, int picturesPerSecond) {
    // number - first = floor(70k / rate) has a solution k exactly when the smallest candidate,
    // ceil(rate (number - first) / 70), maps back onto it.
    const std::uint64_t offset = number - first;
    const std::uint64_t rate = static_cast<std::uint64_t>(picturesPerSecond);
    const std::uint64_t picture = (offset * rate + demoFramesPerSecond - 1) / demoFramesPerSecond;
    return picture * demoFramesPerSecond / rate == offset;
}
