/*
 * Defines the demo's surfaces and the table that drives the creation of the offscreen ones. The
 * table ties each of those by address to a size, a failure message and a clear; primary and
 * backBuffer stay out of it, because the display set-up obtains them itself.
 * CreateOffscreenSurfaces walks the table from top to bottom, and on Windows ReleaseDisplay walks
 * it again to reset each surface. A surface added here is neither created nor reset that way until
 * it has an entry there, and the array's count must grow with it.
 */
#include "display/surface_set.h"

#include "demo/demo_facts.h"

IndexedSurface primary;
IndexedSurface backBuffer;
// Created without a clear, like the other artwork, sprite and font surfaces, so nothing may count
// on index 0 in them before they are drawn.
IndexedSurface surface1;
IndexedSurface surface2;
IndexedSurface sprites;
IndexedSurface font;
IndexedSurface font2;
IndexedSurface font3;
IndexedSurface verticalFont;
// The three scroll buffers are 8 rows high and as wide as the screen.
IndexedSurface scrollBuffer;
IndexedSurface scrollBuffer2;
IndexedSurface scrollBuffer3;
IndexedSurface scrollResizeBuffer;
IndexedSurface verticalScrollResizeBuffer;
IndexedSurface tempBackBuffer;

// The two clear kinds end the same way (the whole surface is index 0); both are kept because the
// Windows build issues the fill calls exactly as listed.
const std::array<OffscreenSurfaceDescription, 13> offscreenSurfaces{{
    {&surface1, artworkWidth, artworkHeight, "Couldn't create offscreen surface 1.\nError = 0x%x",
     ClearAfterCreation::no},
    {&surface2, artworkWidth, artworkHeight, "Couldn't create offscreen surface 2.\nError = 0x%x",
     ClearAfterCreation::no},
    {&sprites, letterStripWidth, verticalFontCellSize,
     "Couldn't create offscreen sprites.\nError = 0x%x", ClearAfterCreation::no},
    {&font, glyphSheetWidth, fontCellSize, "Couldn't create offscreen font.\nError = 0x%x",
     ClearAfterCreation::no},
    {&font2, glyphSheetWidth, fontCellSize, "Couldn't create offscreen font2.\nError = 0x%x",
     ClearAfterCreation::no},
    {&font3, glyphSheetWidth, fontCellSize, "Couldn't create offscreen font3.\nError = 0x%x",
     ClearAfterCreation::no},
    {&verticalFont, verticalSheetWidth, verticalFontCellSize,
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
