// One 8-bit palette PNG a frame, carrying the demo's 256 colours, named by a file name pattern.
#pragma once

#include <string>
#include <vector>

#include "tools/capture/enlarged_frame.h"
#include "tools/capture/file_name_pattern.h"
#include "tools/capture/frame_writer.h"
#include "tools/capture/output_file.h"

class PngWriter : public FrameWriter {
public:
    // Checks at once that the first frame's file can be created.
    PngWriter(const std::string& pattern, std::uint32_t firstFrame, const Palette& palette,
              int scale);
    void WriteFrame(std::uint32_t number, FramePixels frame) override;
    void Finish() override {}
    void ListFiles(std::vector<OutputFile*>& files) override;

private:
    FileNamePattern pattern;
    EnlargedFrame picture;
    Palette colours;
    // Finished files waiting to be named, gone with their OutputFile unless the whole run
    // succeeds.
    std::vector<OutputFile> writtenFiles;
};
