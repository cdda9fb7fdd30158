#include "tools/capture/raw_writer.h"

#include <array>

void RawWriter::WriteFrame(std::uint32_t, FramePixels frame) {
    file.Write(frame.data(), frame.size());
}

PaletteWriter::PaletteWriter(const std::string& path, const Palette& palette)
    : SingleFileWriter(path) {
    std::array<std::uint8_t, 768> bytes{};
    for (std::size_t index = 0; index < palette.size(); ++index) {
        bytes[index * 3] = palette[index].red;
        bytes[index * 3 + 1] = palette[index].green;
        bytes[index * 3 + 2] = palette[index].blue;
    }
    file.Write(bytes.data(), bytes.size());
}
