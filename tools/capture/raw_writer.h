// The two headerless outputs: the frame stream (64000 indices a frame) and the palette
// (768 bytes, red, green, blue for each of the 256 entries).
#pragma once

#include <string>

#include "tools/capture/frame_writer.h"

class RawWriter : public SingleFileWriter {
public:
    explicit RawWriter(const std::string& path) : SingleFileWriter(path) {}
    void WriteFrame(std::uint32_t number, FramePixels frame) override;
};

class PaletteWriter : public SingleFileWriter {
public:
    PaletteWriter(const std::string& path, const Palette& palette);
    void WriteFrame(std::uint32_t, FramePixels) override {}
};
