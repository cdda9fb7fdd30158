#include "display/surface_set.h"

IndexedSurface primary;
IndexedSurface backBuffer;
IndexedSurface surface1;
IndexedSurface surface2;
IndexedSurface sprites;
IndexedSurface font;
IndexedSurface font2;
IndexedSurface font3;
IndexedSurface verticalFont;
IndexedSurface scrollBuffer;
IndexedSurface scrollBuffer2;
IndexedSurface scrollBuffer3;
IndexedSurface scrollResizeBuffer;
IndexedSurface verticalScrollResizeBuffer;
IndexedSurface tempBackBuffer;

namespace {

// The artworks are twice the screen each way. A glyph sheet holds forty cells side by side,
// eight pixels wide, or sixteen on the vertical scroller's sheet.
constexpr std::uint32_t artworkWidth = 2 * screenWidth;
constexpr std::uint32_t artworkHeight = 2 * screenHeight;
constexpr std::uint32_t glyphSheetWidth = 40 * 8;
constexpr std::uint32_t verticalSheetWidth = 40 * 16;

} // namespace

// The two clear kinds end the same way (the whole surface is index 0); both are kept because the
// Windows build issues the fill calls exactly as listed.
const std::array<OffscreenSurfaceDescription, 13> offscreenSurfaces{{
    {&surface1, artworkWidth, artworkHeight, "Couldn't create offscreen surface 1.\nError = 0x%x",
     ClearAfterCreation::no},
    {&surface2, artworkWidth, artworkHeight, "Couldn't create offscreen surface 2.\nError = 0x%x",
     ClearAfterCreation::no},
    {&sprites, 192, 16, "Couldn't create offscreen sprites.\nError = 0x%x", ClearAfterCreation::no},
    {&font, glyphSheetWidth, 8, "Couldn't create offscreen font.\nError = 0x%x",
     ClearAfterCreation::no},
    {&font2, glyphSheetWidth, 8, "Couldn't create offscreen font2.\nError = 0x%x",
     ClearAfterCreation::no},
    {&font3, glyphSheetWidth, 8, "Couldn't create offscreen font3.\nError = 0x%x",
     ClearAfterCreation::no},
    {&verticalFont, verticalSheetWidth, 16,
     "Couldn't create offscreen vertical font.\nError = 0x%x", ClearAfterCreation::no},
    {&scrollBuffer, screenWidth, 8, "Couldn't create offscreen scroll buffer.\nError = 0x%x",
     ClearAfterCreation::wholeSurface},
    {&scrollBuffer2, screenWidth, 8, "Couldn't create offscreen scroll buffer 2.\nError = 0x%x",
     ClearAfterCreation::rectangle},
    {&scrollBuffer3, screenWidth, 8, "Couldn't create offscreen scroll buffer 3.\nError = 0x%x",
     ClearAfterCreation::rectangle},
    {&scrollResizeBuffer, screenWidth, 50,
     "Couldn't create offscreen scroll resize buffer.\nError = 0x%x",
     ClearAfterCreation::rectangle},
    {&verticalScrollResizeBuffer, 16, screenHeight,
     "Couldn't create offscreen vertical scroll resize buffer.\nError = 0x%x",
     ClearAfterCreation::rectangle},
    {&tempBackBuffer, screenWidth, screenHeight,
     "Couldn't create offscreen temporary back buffer.\nError = 0x%x",
     ClearAfterCreation::wholeSurface},
}};
