// Palette indices into 32-bit pixels: each index becomes an entry of a 256-entry table that holds
// the pixels ready in the target's format, so the lookup is all there is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// On x86-64 the lookup can go through AVX-512 VBMI's byte permutes, chosen when the processor has
// them. Left out on Windows, where GCC does not align the stack for spilled 64-byte registers.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32) && !defined(VORNIX_PORTABLE_PIXELS)
#define VORNIX_BYTE_PERMUTES
#endif

using PixelTable = std::array<std::uint32_t, 256>;

class PaletteLookup {
public:
    PaletteLookup();

    // Makes the lookup for these colours; nothing is done when it has them already.
    void Prepare(const PixelTable& colours);

    // One row of count indices into count pixels.
    void LookUpRow(const std::uint8_t* indices, std::size_t count, std::uint32_t* pixels) const;

    // A picture of width x height indices, rows indexPitch and pixelPitch bytes apart.
    void LookUpPicture(const std::uint8_t* indices, std::size_t indexPitch, std::size_t width,
                       std::size_t height, std::uint8_t* pixels, std::size_t pixelPitch) const;

    // Whether this build on this processor looks pixels up with byte permutes from registers
    // (AVX-512 VBMI) rather than through the table of pairs.
    bool UsesBytePermutes() const { return bytePermutes_; }

private:
    bool bytePermutes_ = false;
    bool prepared_ = false;
    // Whether every colour has the same fourth byte (the alpha or padding of most formats), which
    // the byte permutes then need not look up.
    bool sameFourth_ = false;
    PixelTable colours_{};
    // The byte permutes' tables: byte b of every colour, for b from 0 to 3, 256 bytes each, as
    // many bytes as four 64-byte registers hold; they stay in the L1 cache.
    alignas(64) std::array<std::uint8_t, 4 * 256> channels_{};
    // Elsewhere, the two pixels of every pair of neighbouring indices, in their order in memory:
    // one load and one store for two pixels. A lookup of one index at a time is bound by its loads
    // and stores at some three times the cost of copying the pixels it writes, and the table
    // (512 KB) still sits in the cache beside a frame.
    std::vector<std::uint64_t> pairs_;
};

// One pixel at a time: what the tests hold the lookup to.
void LookUpRowReference(const std::uint8_t* indices, std::size_t count, const PixelTable& table,
                        std::uint32_t* pixels);
