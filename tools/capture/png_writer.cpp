/*
 * Each frame is enlarged, encoded as a PNG in an output file of its own, finished and kept in a
 * list, from which ListFiles hands out the files to be named together.
 */
#include "tools/capture/png_writer.h"

#include <utility>

#include "display/palette_png.h"

PngWriter::PngWriter(const std::string& fileNamePattern, std::uint32_t firstFrame,
                     const Palette& palette, int scale)
    : pattern(FileNamePattern::Parse(fileNamePattern)), picture(scale), colours(palette) {
    // Fails now rather than after rendering up to the first frame; the probe leaves no file.
    OutputFile probe(pattern.Format(firstFrame));
}

void PngWriter::WriteFrame(std::uint32_t number, FramePixels frame) {
    OutputFile file(pattern.Format(number));
    const std::string problem =
        WritePalettePng(file.Stream(), picture.Enlarge(frame).data(), picture.Width(),
                        picture.Height(), picture.Width(), colours);
    if (!problem.empty()) {
        file.Fail(problem);
    }
    file.Finish();
    writtenFiles.push_back(std::move(file));
}
// The pointers aim into the vector, which another WriteFrame may reallocate, so call this after
// the last frame.
void PngWriter::ListFiles(std::vector<OutputFile*>& files) {
    for (auto& file : writtenFiles) {
        files.push_back(&file);
    }
}
