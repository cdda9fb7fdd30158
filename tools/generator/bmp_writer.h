// Writes uncompressed, bottom-up Windows bitmap files of 1, 4 or 8 bits per pixel.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "canvas.h"

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// `colours` is the colour table; its size is written as the used-colour count when
// `declareUsedColours` is set (0, meaning the full table of the depth, otherwise). Returns
// false when the file cannot be written.
bool WriteBmp(const std::filesystem::path& path, const Canvas& canvas, int bitCount,
              const std::vector<Rgb>& colours, bool declareUsedColours);
