// Reading the BITMAPINFOHEADER at the start of a bitmap resource. Every field is read from the
// bytes that are really there; nothing here trusts a size the header claims.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t infoHeaderSize = 40;
inline constexpr std::uint32_t fileHeaderSize = 14;
inline constexpr std::uint32_t compressionNone = 0; // BI_RGB

struct DibHeader {
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t usedColours = 0;
};

// Nothing when fewer than 40 bytes are present.
std::optional<DibHeader> ReadDibHeader(std::span<const std::uint8_t> dib);

// Little-endian fields, as BMP stores them. The caller makes sure the bytes exist.
std::uint16_t ReadLittle16(const std::uint8_t* bytes);
std::uint32_t ReadLittle32(const std::uint8_t* bytes);
