/*
 * Paints the demo's surfaces with computed patterns and runs the demo on them for the tests. The
 * pixel functions are pure functions of position or glyph, so a test can call them again to
 * predict what a layer should show. The fills in SetUp and the glyph functions spell out the same
 * rules separately, so a change to one must be made in the other. SetUp starts the app before it
 * fills anything and resets the demo state last.
 */
#include "demo_fixture.h"

#include "app/cleanup.h"
#include "app/init_app.h"
#include "demo/render_frame.h"
#include "demo/scroll_texts.h"
#include "display/surface_set.h"

namespace {

// Works in unsigned arithmetic, so negative coordinates and large products wrap in a defined way.
// The right shifts bring high bits down into the low ones, which the callers' remainders use.
std::uint32_t Hash(std::int32_t x, std::int32_t y) {
    auto h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

std::int32_t CellOf(char character) {
    return GlyphOffset8(character) / 8;
}

template <typename PixelFunction> void Fill(IndexedSurface& surface, PixelFunction pixel) {
    for (std::uint32_t y = 0; y < surface.height; ++y) {
        for (std::uint32_t x = 0; x < surface.width; ++x) {
            surface.Row(y)[x] = pixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        }
    }
}

void FillGlyphSheet8(IndexedSurface& sheet, std::uint8_t base) {
    Fill(sheet, [base](std::int32_t x, std::int32_t y) -> std::uint8_t {
        if (y == 7) {
            return sheetRow7Index;
        }
        const std::int32_t cell = x / 8;
        // Cell 5 is binary 101, so rows 0, 2 and 6 are set. Cell 0 stays blank throughout, row 6
        // included.
        const bool set = cell != 0 && (y == 6 || (cell >> y & 1) != 0);
        return set ? static_cast<std::uint8_t>(base + x % 8) : std::uint8_t{0};
    });
}

} // namespace

std::uint8_t BackgroundPixel(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint8_t>(backgroundFirst + Hash(x, y) % 64);
}

std::uint8_t OverlayPixel(std::int32_t x, std::int32_t y) {
    // The shift by 1000 keeps the overlay from repeating the background's hash at the same
    // position.
    const std::uint32_t h = Hash(x + 1000, y + 1000);
    // One hash in four is opaque, and its colour comes from the part that test did not use: h 12
    // gives 170 + 3 = 173.
    return h % 4 == 0 ? static_cast<std::uint8_t>(overlayFirst + h / 4 % 10) : std::uint8_t{0};
}

std::uint8_t Glyph8Pixel(char character, std::int32_t column, std::int32_t row, std::uint8_t base) {
    const std::int32_t cell = CellOf(character);
    const bool set = cell != 0 && (row == 6 || (cell >> row & 1) != 0);
    return set ? static_cast<std::uint8_t>(base + column) : std::uint8_t{0};
}

std::uint8_t Glyph16Pixel(char character, std::int32_t column, std::int32_t row) {
    const std::int32_t cell = CellOf(character);
    const bool set = cell != 0 && cell < 30 && (column >= 6 || (cell >> column & 1) != 0);
    return set ? static_cast<std::uint8_t>(verticalFirst + row) : std::uint8_t{0};
}

void DemoTest::SetUp() {
    ASSERT_EQ(StartApp(platform_), 1);
    Fill(surface1, BackgroundPixel);
    Fill(surface2, OverlayPixel);
    // One marker pixel at the top-left of each letter cell: a letter drawn at a path entry shows
    // as exactly that pixel at (xPath, yPath).
    Fill(sprites, [](std::int32_t x, std::int32_t y) -> std::uint8_t {
        return x % 16 == 0 && y == 0 ? static_cast<std::uint8_t>(spriteFirst + x / 16)
                                     : std::uint8_t{0};
    });
    FillGlyphSheet8(font, topFontFirst);
    FillGlyphSheet8(font2, secondFontFirst);
    FillGlyphSheet8(font3, bigFontFirst);
    Fill(verticalFont, [](std::int32_t x, std::int32_t y) -> std::uint8_t {
        const std::int32_t cell = x / 16;
        const std::int32_t column = x % 16;
        // The same rule as Glyph16Pixel, with cells from 30 up left blank.
        const bool set = cell != 0 && cell < 30 && (column >= 6 || (cell >> column & 1) != 0);
        return set ? static_cast<std::uint8_t>(verticalFirst + y) : std::uint8_t{0};
    });
    ResetDemoState();
}

// GoogleTest calls this even when the assertion in SetUp fails, so Cleanup also follows a failed
// start.
void DemoTest::TearDown() {
    Cleanup(platform_);
}

// Does nothing if the counter is already at or past frame; going back takes ResetDemoState.
void DemoTest::RunUntilFrame(std::uint32_t frame) {
    while (frameCounter < frame) {
        RenderFrame();
    }
}
