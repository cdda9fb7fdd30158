// Where the 320x200 frame goes in a window or a video picture of any size: a 4:3 picture (the
// shape the mode had on a CRT), centred with black bars, drawn from an intermediate picture that
// is an integer multiple of the frame. Nearest-neighbour up to the multiple keeps the pixels
// sharp; the final linear step to the picture then only blends at pixel edges. Shared by the
// native presentation and vornix-capture's videos.
#pragma once

#include <cstdint>

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

struct PictureGeometry {
    PictureRect picture;
    // The smallest multiples that make the intermediate texture at least as large as the picture,
    // so the linear step only ever shrinks (or keeps) a sharp image.
    int scaleX = 1;
    int scaleY = 1;
};

// outputWidth and outputHeight are the renderer's output in pixels. maxTextureSize caps the
// intermediate texture (0 when the renderer sets no limit).
PictureGeometry FitPicture(int outputWidth, int outputHeight, int frameWidth, int frameHeight,
                           int maxTextureSize);
