/*
 * Builds a palette in two layers: the colour cube fills every entry, then a resource or a file
 * overwrites the leading ones from its colour table. A source that is missing or rejected leaves
 * the cube as it was, so the caller gets a full palette either way.
 */
#include "assets/palette.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "assets/debug_string.h"
#include "assets/dib_header.h"
#include "assets/resources.h"

namespace {

// The 3-3-2 cube fills every entry a source does not provide.
Palette ColourCube() {
    Palette palette;
    for (unsigned i = 0; i < palette.size(); ++i) {
        // Bits 7 to 5 give red, 4 to 2 green and 1 to 0 blue, each stretched to 0..255: index 0xB5
        // (101 101 01) becomes red 182, green 182, blue 85.
        palette[i].red = static_cast<std::uint8_t>(((i >> 5) & 7) * 255 / 7);
        palette[i].green = static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7);
        palette[i].blue = static_cast<std::uint8_t>((i & 3) * 85);
        palette[i].flags = 0;
    }
    return palette;
}

// Colour-table entries a header declares: none past 8 bits per pixel, otherwise the used-colour
// count or, when that is 0, the full table of the depth; never more than the palette holds.
std::size_t DeclaredColours(const DibHeader& header) {
    if (header.bitCount > 8) {
        return 0;
    }
    // Capped before it is narrowed: a 4-bit header with usedColours 0 gives 16, one that claims
    // 1000 gives 256.
    const std::uint64_t count =
        header.usedColours != 0 ? header.usedColours : std::uint64_t{1} << header.bitCount;
    return static_cast<std::size_t>(std::min<std::uint64_t>(count, 256));
}

void ApplyResource(Palette& palette, std::span<const std::uint8_t> dib) {
    const std::optional<DibHeader> header = ReadDibHeader(dib);
    // The table starts headerSize bytes in, so that offset must lie inside the data, or the
    // subtraction below would wrap. Headers longer than 40 bytes are accepted.
    if (!header || header->headerSize < infoHeaderSize || header->headerSize > dib.size()) {
        return;
    }
    const std::size_t present = (dib.size() - header->headerSize) / 4;
    const std::size_t count = std::min(DeclaredColours(*header), present);
    const std::uint8_t* table = dib.data() + header->headerSize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* quad = table + 4 * i;
        // Entries are stored blue first. The fourth byte is dropped here, while ApplyFile keeps it
        // as the flags.
        palette[i] = {quad[2], quad[1], quad[0], 0};
    }
}

void ApplyFile(Palette& palette, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return;
    }
    // Room for both headers and 256 four-byte entries. A shorter file makes the read fail, but
    // gcount still tells how many bytes arrived.
    std::array<std::uint8_t, fileHeaderSize + infoHeaderSize + 1024> bytes{};
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got < fileHeaderSize + infoHeaderSize) {
        return;
    }
    const std::span<const std::uint8_t> info(bytes.data() + fileHeaderSize, got - fileHeaderSize);
    const std::optional<DibHeader> header = ReadDibHeader(info);
    // Stricter than ApplyResource: the table is read from right behind a 40-byte header.
    if (!header || header->headerSize != infoHeaderSize) {
        return;
    }
    const std::size_t present = (info.size() - infoHeaderSize) / 4;
    const std::size_t count = std::min(DeclaredColours(*header), present);
    const std::uint8_t* table = info.data() + infoHeaderSize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* quad = table + 4 * i;
        palette[i] = {quad[2], quad[1], quad[0], quad[3]};
    }
}

} // namespace

Palette LoadPalette(const PaletteSource& source) {
    Palette palette = ColourCube();
    // Resource number 0 selects the file; with any other number filePath is ignored.
    if (source.resource != 0) {
        const std::span<const std::uint8_t> dib = FindBitmapResource(source.resource);
        if (dib.empty()) {
            WriteDebugString("lock resource failed\n");
            return palette;
        }
        ApplyResource(palette, dib);
    } else {
        ApplyFile(palette, source.filePath);
    }
    return palette;
}
