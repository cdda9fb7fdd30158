#include "tools/capture/png_writer.h"

#include <cstdio>
#include <utility>

#include <png.h>

PngWriter::PngWriter(const std::string& fileNamePattern, std::uint32_t firstFrame,
                     const Palette& palette)
    : pattern(FileNamePattern::Parse(fileNamePattern)) {
    colourMap.reserve(palette.size() * 3);
    for (const auto& entry : palette) {
        colourMap.insert(colourMap.end(), {entry.red, entry.green, entry.blue});
    }
    // Fails now rather than after rendering up to the first frame; the probe leaves no file.
    OutputFile probe(pattern.Format(firstFrame));
}

void PngWriter::WriteFrame(std::uint32_t number, FramePixels frame) {
    OutputFile file(pattern.Format(number));

    // The simplified API writes colour-mapped data with 256 entries as an 8-bit palette image,
    // and reports failure through the structure instead of a longjmp.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = frameWidth;
    image.height = frameHeight;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(colourMap.size() / 3);
    const int written =
        png_image_write_to_stdio(&image, file.Stream(), 0, frame.data(),
                                 static_cast<png_int_32>(frameWidth), colourMap.data());
    const std::string message = image.message;
    png_image_free(&image);
    if (!written) {
        file.Fail(message);
    }
    file.Finish();
    writtenFiles.push_back(std::move(file));
}

void PngWriter::ListFiles(std::vector<OutputFile*>& files) {
    for (auto& file : writtenFiles) {
        files.push_back(&file);
    }
}
