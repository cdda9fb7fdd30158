/*
 * Assembles each field byte by byte, so the result depends neither on the host's byte order nor on
 * the alignment of the data.
 */
#include "assets/dib_header.h"

std::uint16_t ReadLittle16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t ReadLittle32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::optional<DibHeader> ReadDibHeader(std::span<const std::uint8_t> dib) {
    // This one check covers every read below, the furthest being bytes 32 to 35. The values
    // themselves, headerSize included, are left for the caller to check.
    if (dib.size() < infoHeaderSize) {
        return std::nullopt;
    }
    const std::uint8_t* bytes = dib.data();
    DibHeader header;
    header.headerSize = ReadLittle32(bytes);
    header.width = static_cast<std::int32_t>(ReadLittle32(bytes + 4));
    header.height = static_cast<std::int32_t>(ReadLittle32(bytes + 8));
    header.planes = ReadLittle16(bytes + 12);
    header.bitCount = ReadLittle16(bytes + 14);
    header.compression = ReadLittle32(bytes + 16);
    header.usedColours = ReadLittle32(bytes + 32);
    return header;
}
