// Bitmap bytes for the asset tests: hand-made DIBs and the committed resource files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

struct DibFields {
    std::uint32_t headerSize = 40;
    std::int32_t width = 32;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 1;
    std::uint32_t compression = 0;
    std::uint32_t usedColours = 0;
};

// Header (padded to headerSize when that is a real header size), `tableEntries` colour-table
// entries (each 0x11 * (i + 1) in blue, green and red, then `reserved`) and `bits`, as a resource
// holds them.
std::vector<std::uint8_t> MakeDib(const DibFields& fields, std::size_t tableEntries,
                                  const std::vector<std::uint8_t>& bits, std::uint8_t reserved = 0);

// A heap block of exactly the bytes given, so that the address sanitizer reports any read
// past the end.
class ExactBytes {
public:
    explicit ExactBytes(const std::vector<std::uint8_t>& bytes);
    std::span<const std::uint8_t> Span() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_;
};

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

std::filesystem::path ResourcePath(const char* name);

// The pixel values (0/1 or 0..15) of a committed bitmap file, top-down, decoded here from the
// file itself and not by the converters under test.
struct DecodedBitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> values;
};
DecodedBitmap DecodeResourceFile(const char* name);
