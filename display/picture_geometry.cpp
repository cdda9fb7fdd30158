/*
 * Takes whichever output side limits a 4:3 picture, derives the other side from it, splits the
 * space left over between the two edges, then rounds the enlargement up to a whole multiple on
 * each axis, within the texture limit.
 */
#include "display/picture_geometry.h"

#include <algorithm>

namespace {

constexpr int aspectWidth = 4;
constexpr int aspectHeight = 3;

// Rounds up for positive operands: a picture 1440 wide over a frame 320 wide gives 5.
int CeilDiv(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}

// Gives at least 1, even where the limit is smaller than the frame; a limit of 1024 over 320 caps
// the scale at 3.
int ClampScale(int wanted, int frameSize, int maxTextureSize) {
    int scale = std::max(wanted, 1);
    if (maxTextureSize > 0) {
        scale = std::min(scale, std::max(maxTextureSize / frameSize, 1));
    }
    return scale;
}

} // namespace

PictureGeometry FitPicture(int outputWidth, int outputHeight, int frameWidth, int frameHeight,
                           int maxTextureSize) {
    PictureGeometry geometry;
    if (outputWidth <= 0 || outputHeight <= 0) {
        return geometry;
    }
    PictureRect& picture = geometry.picture;
    // Compare width:height with 4:3 in whole numbers, so a picture that fits exactly gets no
    // rounding bar.
    const std::int64_t wide = std::int64_t{outputWidth} * aspectHeight;
    const std::int64_t tall = std::int64_t{outputHeight} * aspectWidth;
    // A 1920x1080 output compares 5760 with 4320, so the height limits: the picture is 1440x1080
    // at x 240, with scales 5 and 6 for a 320x200 frame.
    if (wide > tall) {
        picture.height = outputHeight;
        picture.width = static_cast<int>((tall + aspectHeight / 2) / aspectHeight);
    } else {
        picture.width = outputWidth;
        picture.height = static_cast<int>((wide + aspectWidth / 2) / aspectWidth);
    }
    picture.width = std::clamp(picture.width, 1, outputWidth);
    picture.height = std::clamp(picture.height, 1, outputHeight);
    picture.x = (outputWidth - picture.width) / 2;
    picture.y = (outputHeight - picture.height) / 2;

    geometry.scaleX = ClampScale(CeilDiv(picture.width, frameWidth), frameWidth, maxTextureSize);
    geometry.scaleY = ClampScale(CeilDiv(picture.height, frameHeight), frameHeight, maxTextureSize);
    return geometry;
}
