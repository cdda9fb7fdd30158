// An animated GIF of the frames that plays at the demo's speed and loops forever.
//
// The demo runs at 70 frames per second, but browsers slow any GIF delay under 2 centiseconds
// down to 10, so each picture is shown for 2 cs (50 a second) and the pictures are every 1.4th
// demo frame: picture k is frame first + floor(k * 70 / 50).
#pragma once

#include <memory>
#include <string>

#include "tools/capture/enlarged_frame.h"
#include "tools/capture/frame_writer.h"

struct GifFileType;

inline constexpr int gifDelayCentiseconds = 2;
inline constexpr int gifPicturesPerSecond = 100 / gifDelayCentiseconds;

class GifWriter : public SingleFileWriter {
public:
    GifWriter(const std::string& path, std::uint32_t firstFrame, const Palette& palette, int scale);
    ~GifWriter() override;

    void WriteFrame(std::uint32_t number, FramePixels frame) override;
    void Finish() override;

private:
    // Throws CaptureError for a failed giflib call.
    void Check(int result, int errorCode);

    std::uint32_t firstFrame;
    EnlargedFrame picture;
    GifFileType* gif = nullptr;
    std::unique_ptr<std::uint8_t[]> row;
};
