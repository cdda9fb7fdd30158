/*
 * Builds an entire uncompressed palette bitmap in memory, then writes it to disk in one go. Sizes
 * and offsets are worked out first, because the headers that carry them precede the colour table
 * and pixels. Canvas values are stored as palette indices; the colours themselves go only into the
 * table.
 */
#include "bmp_writer.h"

#include <fstream>

#include "little_endian.h"

bool WriteBmp(const std::filesystem::path& path, const Canvas& canvas, int bitCount,
              const std::vector<Rgb>& colours, bool declareUsedColours) {
    const auto width = static_cast<std::uint32_t>(canvas.width);
    const auto height = static_cast<std::uint32_t>(canvas.height);
    const auto depth = static_cast<std::uint32_t>(bitCount);
    // Rows are padded to whole 32-bit words.
    const std::uint32_t stride = (width * depth + 31) / 32 * 4;
    const std::uint32_t tableBytes = static_cast<std::uint32_t>(colours.size()) * 4;
    // Two colours put the pixels at 14 + 40 + 8 = 62.
    const std::uint32_t bitsOffset = 14 + 40 + tableBytes;
    const std::uint32_t imageBytes = stride * height;
    const std::uint32_t pixelsPerMetre = 2835; // 72 dots per inch

    std::vector<std::uint8_t> out;
    out.reserve(bitsOffset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, bitsOffset + imageBytes);
    Put32(out, 0);
    Put32(out, bitsOffset);

    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, depth);
    Put32(out, 0); // BI_RGB
    Put32(out, imageBytes);
    Put32(out, pixelsPerMetre);
    Put32(out, pixelsPerMetre);
    // Zero means a full table, so colours must then hold 2 to the power of bitCount entries.
    Put32(out, declareUsedColours ? static_cast<std::uint32_t>(colours.size()) : 0);
    Put32(out, 0);

    for (const Rgb& colour : colours) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        out.push_back(0);
    }

    // The depth must divide 8, so that no pixel straddles two bytes.
    const unsigned perByte = 8 / depth;
    const unsigned mask = (1u << depth) - 1;
    // The positive height in the header means the bottom row comes first.
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < canvas.width; ++x) {
            const auto column = static_cast<unsigned>(x);
            // The leftmost pixel takes the highest bits: at depth 4, column 0 shifts by 4 and
            // column 1 by 0.
            const unsigned shift = (perByte - 1 - column % perByte) * depth;
            row[column / perByte] = static_cast<std::uint8_t>(row[column / perByte] |
                                                              (canvas.Get(x, y) & mask) << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
