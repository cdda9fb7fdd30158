// A frame of palette indices as a video picture: each pixel enlarged to a sharp block by whole
// multiples, then, for the 4:3 picture, one linear step down to its size, as a GPU's texture
// unit filters the native presentation's intermediate texture (the geometry is FitPicture's).
//
// The picture is as wide as the enlarged frame, so the linear step only blends rows, and only
// where a block edge falls between two samples. Colours are converted once per palette entry,
// into the encoder's own pixel format: BGR0 for the lossless video, BT.709 limited-range 4:2:0
// YUV for the others. Blending in YUV is blending in RGB, as the conversion is linear.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "tools/capture/frame_writer.h"

inline constexpr int largestVideoWidth = 1920;
inline constexpr int largestVideoHeight = 1440;

struct VideoGeometry {
    int width = 0; // the picture
    int height = 0;
    int scaleX = 1; // the sharp blocks, before the linear step
    int scaleY = 1;
};

// scale 0 picks the largest whole multiple whose picture fits 1920x1440.
VideoGeometry VideoGeometryFor(int scale, bool squarePixels);

// Where picture row `row` samples the enlarged frame: a frame row and the share of the next one
// in 256ths (0 inside a block).
struct RowSample {
    int source = 0;
    int weight = 0;
};
std::vector<RowSample> RowSamples(const VideoGeometry& geometry);

// How the picture's colours are written down, and declared in the file so that players show
// the palette's colours.
struct VideoColours {
    AVPixelFormat format; // AV_PIX_FMT_BGR0 or AV_PIX_FMT_YUV420P
    AVColorRange range;
    AVColorSpace matrix;
};

// How a row of frameWidth values becomes blocks of `block` equal bytes (bytes of them): on x86-64,
// 16 bytes at a time, each 16 from one load of 16 values at start and a byte shuffle by picks,
// worked out once for every row; elsewhere, or with loads empty, a byte at a time.
struct BlockEnlargement {
    std::size_t block = 1;
    std::size_t bytes = 0;
    struct Load {
        std::size_t at;    // the first of the 16 bytes made
        std::size_t start; // the first value loaded for them
    };
    std::vector<Load> loads;
    std::vector<std::array<std::uint8_t, 16>> picks;
};
BlockEnlargement BlockEnlargementFor(std::size_t block);

class VideoPicture {
public:
    VideoPicture(const Palette& palette, const VideoGeometry& geometry,
                 const VideoColours& colours);

    // Fills picture, whose format and size are the ones given above.
    void Make(FramePixels frame, AVFrame* picture);

private:
    void MakeRgb(FramePixels frame, AVFrame* picture);
    void MakeYuv(FramePixels frame, AVFrame* picture);

    VideoGeometry geometry;
    VideoColours colours;
    std::vector<RowSample> rows;
    std::array<std::uint32_t, 256> rgb{};   // blue, green, red, 0 in memory order
    std::array<std::uint8_t, 256> lumaOf{}; // Y, Cb and Cr of each palette entry
    std::array<std::uint8_t, 256> cbOf{};
    std::array<std::uint8_t, 256> crOf{};
    // The frame's Y, Cb and Cr, a byte for each frame pixel.
    std::vector<std::uint8_t> frameLuma;
    std::vector<std::uint8_t> frameChroma[2];
    // Each frame row enlarged across: BGR0 pixels, or Y at full and Cb, Cr at half width.
    std::vector<std::uint32_t> rgbLines;
    std::vector<std::uint8_t> lumaLines;
    std::vector<std::uint8_t> chromaLines[2];
    // A blend of rows, at the frame's width (or at half the picture's), and then enlarged.
    std::vector<std::uint8_t> mixedRow;
    BlockEnlargement lumaBlocks;   // the frame's rows into Y rows
    BlockEnlargement chromaBlocks; // into Cb and Cr rows, for blocks of an even width

    std::vector<std::uint16_t> columns; // the frame column of each picture column
    struct ChromaColumn {
        std::uint16_t left; // the frame columns of the chroma column's two picture columns
        std::uint16_t right;
    };
    std::vector<ChromaColumn> chromaColumns;
};
