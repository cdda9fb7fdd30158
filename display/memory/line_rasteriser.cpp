#include "display/memory/line_rasteriser.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace memory {
namespace {

// Octants are numbered 1 to 8 clockwise from the +x axis, with y growing downwards, and a line
// on an octant boundary belongs to the octant GDI gives it: a diagonal is y-major, a horizontal
// line is x-major and a vertical one y-major.
int OctantOf(std::int64_t dx, std::int64_t dy) {
    if (dy > 0) {
        if (dx > 0) {
            return dx > dy ? 1 : 2;
        }
        return -dx > dy ? 4 : 3;
    }
    if (dx < 0) {
        return -dx > -dy ? 5 : 6;
    }
    return dx > -dy ? 8 : 7;
}

bool IsXMajor(int octant) {
    return octant == 1 || octant == 4 || octant == 5 || octant == 8;
}

// The tie rule, the one place that decides which of two equally near pixels a line takes when
// it passes exactly midway between them. GDI (and Wine's DIB engine, which matches it pixel for
// pixel) adds a bias of 1 to the error term in octants 3, 5, 6 and 8, so that a tie steps the
// minor coordinate there and keeps it in octants 1, 2, 4 and 7. In every octant the tie then
// goes to the pixel with the smaller minor coordinate (the upper one of an x-major line, the
// left one of a y-major line), which makes a line and its reverse cover the same pixels.
int TieBias(int octant) {
    constexpr std::array<int, 8> biasOfOctant{0, 0, 1, 0, 1, 1, 0, 1};
    return biasOfOctant[static_cast<std::size_t>(octant - 1)];
}

// GDI's DIB engine scales end points that lie very far out down by 8 before it steps, which
// also keeps our error terms well inside 64 bits.
std::int64_t CropCoordinate(std::int32_t value, bool far) {
    return far ? value / 8 : value;
}
bool IsFar(std::int32_t x, std::int32_t y) {
    constexpr std::int32_t limit = 0x10000000;
    return x >= limit || x <= -limit || y >= limit || y <= -limit;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
} // b > 0

// The steps i (0 <= i) whose coordinate start + step * i lies in [0, size).
void StepsInside(std::int64_t start, std::int32_t step, std::int64_t size, std::int64_t& first,
                 std::int64_t& last) {
    if (step > 0) {
        first = -start;
        last = size - 1 - start;
    } else {
        first = start - (size - 1);
        last = start;
    }
}

// The run of steps first to last of a line that starts at majorStart, minorStart; k is the
// number of minor steps taken before step first.
LineRun Finish(LineRun run, std::int64_t majorStart, std::int64_t minorStart,
               std::int32_t majorStep, std::int32_t minorStep, std::int64_t major,
               std::int64_t minor, std::int64_t first, std::int64_t last, std::int64_t k) {
    const std::int64_t majorAt = majorStart + majorStep * first;
    const std::int64_t minorAt = minorStart + minorStep * k;
    run.x = static_cast<std::int32_t>(run.xMajor ? majorAt : minorAt);
    run.y = static_cast<std::int32_t>(run.xMajor ? minorAt : majorAt);
    run.count = static_cast<std::int32_t>(last - first + 1);
    run.error = 2 * minor - major + 2 * minor * first - 2 * major * k;
    run.errorOnMinor = 2 * minor - 2 * major;
    run.errorOnMajor = 2 * minor;
    return run;
}

} // namespace

LineRun RasteriseLine(const LinePoints& line, std::uint32_t width, std::uint32_t height) {
    LineRun run;
    std::int64_t x1 = line.x1;
    std::int64_t y1 = line.y1;
    std::int64_t x2 = line.x2;
    std::int64_t y2 = line.y2;
    if (x1 != x2 && y1 != y2) {
        const bool farStart = IsFar(line.x1, line.y1);
        const bool farEnd = IsFar(line.x2, line.y2);
        x1 = CropCoordinate(line.x1, farStart);
        y1 = CropCoordinate(line.y1, farStart);
        x2 = CropCoordinate(line.x2, farEnd);
        y2 = CropCoordinate(line.y2, farEnd);
    }
    const std::int64_t dx = x2 - x1;
    const std::int64_t dy = y2 - y1;
    if ((dx == 0 && dy == 0) || width == 0 || height == 0) {
        return run;
    }

    const int octant = OctantOf(dx, dy);
    run.xMajor = IsXMajor(octant);
    run.xStep = dx >= 0 ? 1 : -1;
    run.yStep = dy >= 0 ? 1 : -1;
    run.bias = TieBias(octant);

    const std::int64_t major = run.xMajor ? std::abs(dx) : std::abs(dy);
    const std::int64_t minor = run.xMajor ? std::abs(dy) : std::abs(dx);
    const std::int64_t majorStart = run.xMajor ? x1 : y1;
    const std::int64_t minorStart = run.xMajor ? y1 : x1;
    const std::int32_t majorStep = run.xMajor ? run.xStep : run.yStep;
    const std::int32_t minorStep = run.xMajor ? run.yStep : run.xStep;
    const std::int64_t majorSize = run.xMajor ? width : height;
    const std::int64_t minorSize = run.xMajor ? height : width;

    // Pixel i (0 <= i < major; the end point, i = major, is not drawn) lies at majorStart +
    // majorStep * i on the major axis and has taken k(i) minor steps, where
    //   k(i) = floor((2 * minor * i + major - 1 + bias) / (2 * major)),
    // the closed form of the stepping in ForEachLinePixel. k grows with i, so the pixels inside
    // the surface are one range of i, found without walking the invisible part.
    const auto minorSteps = [&](std::int64_t i) {
        return FloorDiv(2 * minor * i + major - 1 + run.bias, 2 * major);
    };

    // A line with both ends on the surface lies on it whole, so there is nothing to clip: its
    // pixels are steps 0 to major - 1, none with a minor step before the first. The demo's lines
    // are mostly so, and this spares them the divisions of the clipping.
    const auto onSurface = [&](std::int64_t x, std::int64_t y) {
        return x >= 0 && x < width && y >= 0 && y < height;
    };
    if (onSurface(x1, y1) && onSurface(x2, y2)) {
        return Finish(run, majorStart, minorStart, majorStep, minorStep, major, minor, 0, major - 1,
                      0);
    }

    std::int64_t first = 0;
    std::int64_t last = 0;
    StepsInside(majorStart, majorStep, majorSize, first, last);
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, major - 1);

    std::int64_t kFirst = 0;
    std::int64_t kLast = 0;
    StepsInside(minorStart, minorStep, minorSize, kFirst, kLast);
    if (minor == 0) {
        if (kFirst > 0 || kLast < 0) {
            return run;
        }
    } else {
        // k(i) >= kFirst  <=>  2 * minor * i >= 2 * major * kFirst - major + 1 - bias
        // k(i) <= kLast   <=>  2 * minor * i <= 2 * major * (kLast + 1) - major - bias
        first = std::max(first, CeilDiv(2 * major * kFirst - major + 1 - run.bias, 2 * minor));
        last = std::min(last, FloorDiv(2 * major * (kLast + 1) - major - run.bias, 2 * minor));
    }
    if (first > last) {
        return run;
    }

    return Finish(run, majorStart, minorStart, majorStep, minorStep, major, minor, first, last,
                  minorSteps(first));
}

} // namespace memory
