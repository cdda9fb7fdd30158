// The CPU presentation's scaler: a frame of palette indices to the 4:3 picture in 32-bit pixels,
// in one pass. It shows what the GPU path's two steps show: nearest-neighbour up to whole
// multiples of the frame (the scales of FitPicture), then linear filtering to the picture's size.
// Inside a block of the enlarged frame every pixel is the same, so the linear step only blends
// where a sample falls across a block's edge: per column and per row, a table says which frame
// pixel a sample starts at and its weight toward the next one.
//
// Each frame row is looked up and scaled across once, into a cached line; most picture rows are
// then straight copies of a cached line and the rest blend two. The rows are written with
// non-temporal stores where the machine has them: the picture (up to 6 MB) is only read again by
// the X server, so pulling it through the cache first would cost a read for every write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/native/palette_lookup.h"

struct LinearSample {
    // The frame column (or row) the sample starts at.
    int source = 0;
    // The share of source + 1, in 256ths: 0 inside a block, 1-255 across a block's edge.
    int weight = 0;
    friend bool operator==(const LinearSample&, const LinearSample&) = default;
};

// The sample of output pixel position (of outputSize) in frameSize pixels enlarged scale times,
// filtered linearly as a GPU's texture unit filters: at the pixel's centre, clamped at the edges.
LinearSample SampleAt(int position, int outputSize, int frameSize, int scale);

// Each byte of a and b mixed: (a * (256 - weight) + b * weight + 128) / 256.
std::uint32_t BlendPixels(std::uint32_t a, std::uint32_t b, int weight);

struct ScaledPicture {
    int frameWidth = 0;
    int frameHeight = 0;
    int scaleX = 1;
    int scaleY = 1;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScaledPicture&, const ScaledPicture&) = default;
};

class PictureScaler {
public:
    // Builds the tables for this picture; nothing is done when they are built already.
    void Configure(const ScaledPicture& picture);
    const ScaledPicture& Picture() const { return picture_; }

    // frame: the indices, rows framePitch bytes apart. target: the picture's top-left pixel, rows
    // targetPitch bytes apart (a multiple of 4).
    void Scale(const std::uint8_t* frame, std::size_t framePitch, const PaletteLookup& lookup,
               std::uint8_t* target, std::size_t targetPitch);

private:
    // A run of picture columns: count copies of a frame pixel, or one blend of two.
    struct ColumnRun {
        std::uint16_t source;
        std::uint16_t weight;
        std::uint16_t count;
    };

    // What each frame column becomes, where the picture is as wide as the enlarged frame or
    // narrower (as FitPicture makes it) and no more than 8 times the frame: some copies of the
    // pixel, then at most one blend toward the next. The line is then made without a branch, and
    // the runs are kept for the other pictures.
    struct FrameColumn {
        std::uint8_t copies;
        std::uint8_t blends;
        std::uint16_t weight;
    };
    static constexpr int maxCopies = 8;

    void ConfigureColumns();
    const std::uint32_t* Line(int row, const std::uint8_t* frame, std::size_t framePitch,
                              const PaletteLookup& lookup);

    ScaledPicture picture_;
    std::vector<ColumnRun> columns_;
    std::vector<FrameColumn> frameColumns_;
    // Each frame column's weight toward the next, four times (once for each byte of a pixel),
    // and the blend of each frame pixel with the next in the row being made.
    std::vector<std::uint16_t> weightLanes_;
    std::vector<std::uint32_t> blended_;
    std::vector<LinearSample> rows_;
    std::vector<std::uint32_t> framePixels_;
    // Two cached lines, for the frame rows r and r + 1 a blended picture row reads; the rows go
    // down the picture in order, so each frame row is made once.
    std::vector<std::uint32_t> lines_;
    std::size_t lineStride_ = 0;
    int cachedRow_[2] = {-1, -1};
};

// The same picture one pixel at a time, each straight from SampleAt: what the tests hold the
// scaler to.
void ScalePictureReference(const ScaledPicture& picture, const std::uint8_t* frame,
                           std::size_t framePitch, const PixelTable& table, std::uint8_t* target,
                           std::size_t targetPitch);
