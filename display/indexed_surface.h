// An 8-bit indexed surface: one palette index per pixel, rows top to bottom, `pitch` bytes apart.
// Index 0 is the colour key of every offscreen surface.
//
// Memory surfaces own their pixels in `storage`. A platform surface (a DirectDraw surface in the
// Windows build) keeps its own pixels and is reached through `platformSurface` instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "display/rect.h"

// Pixels in memory start on a cache line (64 bytes): the rows of a 320-pixel surface then fill
// whole lines, and the copies' full-width vector stores never straddle two of them, which costs
// about twice a store within one.
inline constexpr std::size_t pixelAlignment = 64;

struct PixelsDelete {
    void operator()(std::uint8_t* pixels) const;
};
using PixelStorage = std::unique_ptr<std::uint8_t[], PixelsDelete>;

// size zero-filled bytes at pixelAlignment; empty when there is no memory for them.
PixelStorage AllocatePixels(std::size_t size);

struct IndexedSurface {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
    std::uint8_t* pixels = nullptr;
    std::uint8_t colourKey = 0;

    PixelStorage storage;
    void* platformSurface = nullptr;

    bool Exists() const { return pixels != nullptr || platformSurface != nullptr; }
    Rect Bounds() const {
        return {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    }
    std::uint8_t* Row(std::uint32_t y) const {
        return pixels + static_cast<std::size_t>(y) * pitch;
    }
};

// 0 <= left < right <= width and 0 <= top < bottom <= height.
bool IsValidRect(const IndexedSurface& surface, const Rect& rect);
