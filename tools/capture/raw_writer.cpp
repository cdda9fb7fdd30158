/*
 * Palette indices are written as they come, one byte a pixel, while the palette goes out whole in
 * its writer's constructor.
 */
#include "tools/capture/raw_writer.h"

#include "display/palette.h"

void RawWriter::WriteFrame(std::uint32_t, FramePixels frame) {
    file.Write(frame.data(), frame.size());
}

PaletteWriter::PaletteWriter(const std::string& path, const Palette& palette)
    : SingleFileWriter(path) {
    const PaletteBytes bytes = BytesOfPalette(palette);
    file.Write(bytes.data(), bytes.size());
}
