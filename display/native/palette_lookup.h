// Palette indices into 32-bit pixels: each index becomes an entry of a 256-entry table that holds
// the pixels ready in the target's format, so the lookup is all there is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

using PixelTable = std::array<std::uint32_t, 256>;

class PaletteLookup {
public:
    // Makes the lookup for these colours; nothing is done when it has them already.
    void Prepare(const PixelTable& colours);

    // One row of count indices into count pixels.
    void LookUpRow(const std::uint8_t* indices, std::size_t count, std::uint32_t* pixels) const;

    // A picture of width x height indices, rows indexPitch and pixelPitch bytes apart.
    void LookUpPicture(const std::uint8_t* indices, std::size_t indexPitch, std::size_t width,
                       std::size_t height, std::uint8_t* pixels, std::size_t pixelPitch) const;

private:
    PixelTable colours_{};
    // The two pixels of every pair of neighbouring indices, in their order in memory: one load
    // and one store for two pixels. A lookup of one index at a time is bound by its loads and
    // stores at some three times the cost of copying the pixels it writes, and the table (512 KB)
    // still sits in the cache beside a frame.
    std::vector<std::uint64_t> pairs_;
};

// One pixel at a time: what the tests hold the lookup to.
void LookUpRowReference(const std::uint8_t* indices, std::size_t count, const PixelTable& table,
                        std::uint32_t* pixels);
