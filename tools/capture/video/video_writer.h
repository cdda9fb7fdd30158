// A video of the frames with the demo's music, through FFmpeg's libraries: the container and
// codecs by the file's extension (video_format.h), pictures at the chosen rate, and the
// soundtrack of exactly the frames' time.
//
// Time is the demo's time: picture k has the time stamp k / rate seconds and the sound starts
// with frame FIRST's, so the streams stay together to the sample however long the video is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/capture/capture_options.h"
#include "tools/capture/frame_writer.h"

struct AVCodec;

class VideoWriter : public SingleFileWriter {
public:
    // Checks that this machine's FFmpeg has the encoders before any file is made; throws
    // CaptureError.
    VideoWriter(const std::string& path, const VideoOptions& options, FrameRange frames,
                const Palette& palette, const std::string& modulePath);
    ~VideoWriter() override;

    void PassFrame(std::uint32_t number) override;
    void WriteFrame(std::uint32_t number, FramePixels frame) override;
    void Finish() override;

private:
    struct Encoding;

    const AVCodec* videoCodec;
    const AVCodec* audioCodec;
    std::unique_ptr<Encoding> encoding;
};
