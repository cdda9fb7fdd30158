/*
 * Assembles bitmaps byte by byte in memory and unpacks bitmap files into one value per pixel.
 * MakeDib appends header, colour table and bits to one growing vector, so the order of its Put
 * calls is the layout itself. In the other direction, DecodeResourceFile passes a name through
 * ResourcePath and ReadFileBytes, then picks header fields out of the raw bytes with Get32. The
 * decoder reads file bytes through at(), so a truncated file throws instead of giving stray
 * values.
 */
#include "test_bitmaps.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/generator/little_endian.h"

namespace {

// Least significant byte first. The last byte is cast before its shift because a promoted int
// would overflow for values of 0x80 and up.
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

} // namespace

std::vector<std::uint8_t> MakeDib(const DibFields& fields, std::size_t tableEntries,
                                  const std::vector<std::uint8_t>& bits, std::uint8_t reserved) {
    std::vector<std::uint8_t> dib;
    Put32(dib, fields.headerSize);
    Put32(dib, static_cast<std::uint32_t>(fields.width));
    Put32(dib, static_cast<std::uint32_t>(fields.height));
    Put16(dib, fields.planes);
    Put16(dib, fields.bitCount);
    Put32(dib, fields.compression);
    Put32(dib, 0);
    Put32(dib, 2835);
    Put32(dib, 2835);
    Put32(dib, fields.usedColours);
    Put32(dib, 0);
    // Real headers longer than 40 bytes (up to the 124 of a version 5 header) carry more
    // fields; zeros will do. A larger size is a damaged header and gets no extra bytes.
    if (fields.headerSize <= 124) {
        // The max keeps this from cutting the 40 bytes already written: a headerSize of 12 leaves
        // them all, while 124 adds 84 zeros.
        dib.resize(std::max<std::size_t>(dib.size(), fields.headerSize), 0);
    }
    for (std::size_t i = 0; i < tableEntries; ++i) {
        // Entry 0 is 0x11 and entry 14 is 0xFF; entry 15 would be 0x110, which the cast cuts to
        // 0x10.
        const auto level = static_cast<std::uint8_t>(0x11 * (i + 1));
        dib.insert(dib.end(), {level, level, level, reserved});
    }
    dib.insert(dib.end(), bits.begin(), bits.end());
    return dib;
}

ExactBytes::ExactBytes(const std::vector<std::uint8_t>& bytes)
    : data_(new std::uint8_t[bytes.empty() ? 1 : bytes.size()]), size_(bytes.size()) {
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) {
        std::memcpy(data_.get(), bytes.data(), bytes.size());
    }
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::filesystem::path ResourcePath(const char* name) {
    return std::filesystem::path(VORNIX_RESOURCE_DIR) / name;
}

DecodedBitmap DecodeResourceFile(const char* name) {
    const std::vector<std::uint8_t> file = ReadFileBytes(ResourcePath(name));
    const std::uint32_t bitsOffset = Get32(file, 10);
    const std::uint32_t width = Get32(file, 18);
    const std::uint32_t height = Get32(file, 22);
    const unsigned depth = file.at(28);
    // Rows are padded to a multiple of four bytes: 10 pixels of 4 bits give (40 + 31) / 32 * 4 =
    // 8.
    const std::uint32_t stride = (width * depth + 31) / 32 * 4;
    DecodedBitmap decoded{width, height, std::vector<std::uint8_t>(width * height)};
    for (std::uint32_t y = 0; y < height; ++y) {
        // The file stores the bottom row first, so y 0 reads the last stored row.
        const std::size_t row = bitsOffset + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * depth;
            const unsigned byte = file.at(row + bit / 8);
            // The leftmost pixel sits in the highest bits: at depth 4, x 0 shifts by 4 and x 1 by
            // 0.
            const unsigned shift = 8 - depth - static_cast<unsigned>(bit % 8);
            decoded.values[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(byte >> shift & ((1u << depth) - 1));
        }
    }
    return decoded;
}
