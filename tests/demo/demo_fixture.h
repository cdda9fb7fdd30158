// Surfaces for the demo tests: the memory surface set filled with hand-made sheets whose every
// pixel tells which layer, glyph column or row it came from, so a pixel of a composed frame
// names its source.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "app/headless/shell.h"
#include "display/indexed_surface.h"

// Index ranges, one per layer, none overlapping.
inline constexpr std::uint8_t lineIndex = 30;        // the red pen
inline constexpr std::uint8_t backgroundFirst = 100; // 100-163
inline constexpr std::uint8_t overlayFirst = 170;    // 170-179
inline constexpr std::uint8_t spriteFirst = 180;     // 180 + cell, 180-191
inline constexpr std::uint8_t topFontFirst = 10;     // 10 + glyph column, 10-17
inline constexpr std::uint8_t secondFontFirst = 20;  // 20-27
inline constexpr std::uint8_t bigFontFirst = 40;     // 40-47
inline constexpr std::uint8_t verticalFirst = 50;    // 50 + glyph row, 50-65
// Row 7 of the 8-pixel sheets is filled with this; no frame may ever show it.
inline constexpr std::uint8_t sheetRow7Index = 255;

std::uint8_t BackgroundPixel(std::int32_t x, std::int32_t y);
std::uint8_t OverlayPixel(std::int32_t x, std::int32_t y); // 0 where transparent

// Glyph pixel of an 8-pixel sheet with the given base index, 0 where the glyph is blank. Row 6
// is set in every drawn column and rows 0-5 spell the cell number in binary, so both the glyph
// and its column can be read back.
std::uint8_t Glyph8Pixel(char character, std::int32_t column, std::int32_t row, std::uint8_t base);
// The same for the 16-pixel sheet: columns 0-5 spell the cell, columns 6-15 are set, and the
// index tells the row. Digit cells are blank, as on the real sheet.
std::uint8_t Glyph16Pixel(char character, std::int32_t column, std::int32_t row);

inline std::uint8_t PixelAt(const IndexedSurface& surface, std::int32_t x, std::int32_t y) {
    return surface.Row(static_cast<std::uint32_t>(y))[x];
}

inline bool InRange(std::uint8_t index, std::uint8_t first, int count) {
    return index >= first && index < first + count;
}

// Starts the demo by the program's rules on the headless platform, fills the artworks, letters
// and sheets over the real ones, and puts the demo back to its start state. Every test starts
// from frame 0.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs RenderFrame until frameCounter reaches frame.
    static void RunUntilFrame(std::uint32_t frame);

private:
    HeadlessPlatform platform_{"vornix_demo_tests"};
};
