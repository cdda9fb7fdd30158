// What every output of the tool receives: the palette once, then each written frame as 320x200
// palette indices packed row after row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assets/palette.h"
#include "display/indexed_surface.h"
#include "display/screen_size.h"
#include "tools/capture/output_file.h"

inline constexpr std::uint32_t frameWidth = screenWidth;
inline constexpr std::uint32_t frameHeight = screenHeight;
inline constexpr std::size_t frameBytes = std::size_t{frameWidth} * frameHeight;

using FramePixels = std::span<const std::uint8_t, frameBytes>;

// Copies a 320x200 surface row by row, leaving out whatever lies past the width in its pitch.
inline void PackFrame(const IndexedSurface& surface, std::span<std::uint8_t, frameBytes> frame) {
    for (std::uint32_t y = 0; y < frameHeight; ++y) {
        const std::uint8_t* row = surface.Row(y);
        std::copy(row, row + frameWidth, frame.begin() + std::size_t{y} * frameWidth);
    }
}

class FrameWriter {
public:
    virtual ~FrameWriter() = default;
    // Called for each frame before the range, in order (a soundtrack plays on through them).
    virtual void PassFrame(std::uint32_t) {}
    // Called for each frame of the range, in order; a writer may keep only some of them.
    virtual void WriteFrame(std::uint32_t number, FramePixels frame) = 0;
    // Completes the output; its files then wait, unnamed, to be put in place.
    virtual void Finish() = 0;
    // The files to put in place once every output is finished. A writer destroyed before they
    // are put in place removes them, so that a failed run leaves no output at all.
    virtual void ListFiles(std::vector<OutputFile*>& files) = 0;
};

// A writer whose output is one file, or standard output.
class SingleFileWriter : public FrameWriter {
public:
    void Finish() override { file.Finish(); }
    void ListFiles(std::vector<OutputFile*>& files) override { files.push_back(&file); }

protected:
    explicit SingleFileWriter(const std::string& path) : file(path) {}

    OutputFile file;
};
