// Palette indices into 32-bit pixels: each byte of a row becomes the entry of a 256-entry table.
// The table holds the pixels ready in the target's format, so the lookup is all there is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using PixelTable = std::array<std::uint32_t, 256>;

// One row of count indices into count pixels.
void LookUpRow(const std::uint8_t* indices, std::size_t count, const PixelTable& table,
               std::uint32_t* pixels);

// A whole picture of width x height indices, rows indexPitch and pixelPitch bytes apart.
void LookUpPicture(const std::uint8_t* indices, std::size_t indexPitch, std::size_t width,
                   std::size_t height, const PixelTable& table, std::uint8_t* pixels,
                   std::size_t pixelPitch);

// One pixel at a time: what the tests hold the fast rows to.
void LookUpRowReference(const std::uint8_t* indices, std::size_t count, const PixelTable& table,
                        std::uint32_t* pixels);
