// The display a Windows test draws on, set up in the program's own order: a full-screen window
// of class "Surface", DirectDraw in exclusive 320x200x8 mode with the demo's surface set, the
// assets loaded into their surfaces, and the demo palette attached to primary (GDI picks the
// pen's palette index through it). Made once per test program.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "display/indexed_surface.h"

// Sets the display up on first use; fails the calling test when that is impossible.
void OpenDirectDrawSession();
// Only the window and InitDisplay, for tests that load the assets themselves.
void OpenDisplay();
HWND SessionWindow();

// An offscreen DirectDraw surface made as the demo makes its own, released when it goes.
class TestSurface {
public:
    TestSurface(std::uint32_t width, std::uint32_t height);
    ~TestSurface();
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    IndexedSurface& Surface() { return surface_; }
    std::vector<std::uint8_t> Pixels() const;
    void SetPixels(const std::vector<std::uint8_t>& pixels);

private:
    IndexedSurface surface_;
};
