// The two headerless outputs: the frame stream (64000 indices a frame) and the palette
// (768 bytes, red, green, blue for each of the 256 entries).
#pragma once

#include <string>

#include "tools/capture/frame_writer.h"
#include "tools/capture/output_file.h"

class RawWriter : public FrameWriter {
public:
    // "-" writes to standard output.
    explicit RawWriter(const std::string& path);
    void WriteFrame(std::uint32_t number, FramePixels frame) override;
    void Finish() override { file.Finish(); }
    void ListFiles(std::vector<OutputFile*>& files) override { files.push_back(&file); }

private:
    OutputFile file;
};

class PaletteWriter : public FrameWriter {
public:
    PaletteWriter(const std::string& path, const Palette& palette);
    void WriteFrame(std::uint32_t, FramePixels) override {}
    void Finish() override { file.Finish(); }
    void ListFiles(std::vector<OutputFile*>& files) override { files.push_back(&file); }

private:
    OutputFile file;
};
