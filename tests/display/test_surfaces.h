// Memory surfaces for the drawing tests. Every test surface has a pitch wider than its width,
// with the bytes past the width set to paddingByte, so that any operation that ignores the
// pitch shows up as moved rows or touched padding.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/memory/memory_surface.h"

inline constexpr std::uint8_t paddingByte = 0xEE;

inline std::uint8_t& At(const IndexedSurface& surface, std::int32_t x, std::int32_t y) {
    return surface.Row(static_cast<std::uint32_t>(y))[x];
}

inline IndexedSurface MakeSurface(std::uint32_t width, std::uint32_t height,
                                  std::uint32_t padding = 5) {
    IndexedSurface surface;
    EXPECT_EQ(CreateMemorySurface(surface, width, height, width + padding), statusOk);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = width; x < surface.pitch; ++x) {
            surface.Row(y)[x] = paddingByte;
        }
    }
    return surface;
}

// A pattern without index 0 unless zeroEvery is set, in which case every zeroEvery-th pixel
// (along a diagonal-ish sequence) is 0, as in a keyed sprite or artwork.
inline void FillPattern(IndexedSurface& surface, std::uint32_t seed, std::uint32_t zeroEvery = 0) {
    for (std::uint32_t y = 0; y < surface.height; ++y) {
        for (std::uint32_t x = 0; x < surface.width; ++x) {
            const std::uint32_t n = x * 7 + y * 13 + seed;
            const bool zero = zeroEvery != 0 && (x * 3 + y * 5 + seed) % zeroEvery == 0;
            surface.Row(y)[x] = zero ? 0 : static_cast<std::uint8_t>(n % 250 + 1);
        }
    }
}

// Every byte of the surface, padding included.
inline std::vector<std::uint8_t> Snapshot(const IndexedSurface& surface) {
    return {surface.pixels,
            surface.pixels + static_cast<std::size_t>(surface.pitch) * surface.height};
}

inline std::uint8_t SnapshotAt(const std::vector<std::uint8_t>& snapshot,
                               const IndexedSurface& surface, std::int32_t x, std::int32_t y) {
    return snapshot[static_cast<std::size_t>(y) * surface.pitch + static_cast<std::size_t>(x)];
}

inline bool PaddingIntact(const IndexedSurface& surface) {
    for (std::uint32_t y = 0; y < surface.height; ++y) {
        for (std::uint32_t x = surface.width; x < surface.pitch; ++x) {
            if (surface.Row(y)[x] != paddingByte) {
                return false;
            }
        }
    }
    return true;
}
