// A frame with each pixel enlarged to a sharp block of scale x scale pixels, for the GIF and PNG
// pictures: the video's blocks without its 4:3 step, as a palette picture cannot blend rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/capture/frame_writer.h"

class EnlargedFrame {
public:
    explicit EnlargedFrame(int blockSize)
        : scale(static_cast<std::uint32_t>(blockSize)),
          pixels(scale == 1 ? 0 : frameBytes * scale * scale) {}

    std::uint32_t Width() const { return frameWidth * scale; }
    std::uint32_t Height() const { return frameHeight * scale; }

    // The pixels row after row, Width() a row: the frame itself at scale 1.
    std::span<const std::uint8_t> Enlarge(FramePixels frame) {
        if (scale == 1) {
            return frame;
        }
        const std::size_t width = Width();
        for (std::uint32_t y = 0; y < frameHeight; ++y) {
            std::uint8_t* row = pixels.data() + std::size_t{y} * scale * width;
            for (std::uint32_t x = 0; x < frameWidth; ++x) {
                std::fill_n(row + std::size_t{x} * scale, scale,
                            frame[std::size_t{y} * frameWidth + x]);
            }
            for (std::uint32_t copy = 1; copy < scale; ++copy) {
                std::copy_n(row, width, row + copy * width);
            }
        }
        return pixels;
    }

private:
    std::uint32_t scale;
    std::vector<std::uint8_t> pixels;
};
