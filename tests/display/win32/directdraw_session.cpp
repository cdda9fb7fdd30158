/*
 * Brings up the window, DirectDraw display, assets and palette in two stages, and wraps an
 * offscreen surface for tests to fill and read back. Opening the session first opens the display,
 * so a test that has already done so keeps its window. Both stages share the file's flags and
 * window handle.
 */
#include "directdraw_session.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/win32/surface_window.h"
#include "assets/load_assets.h"
#include "assets/palette.h"
#include "display/win32/directdraw_display.h"
#include "display/win32/directdraw_surface.h"
#include "display/win32/line_pen.h"

namespace {

// The program's window, with a procedure that only does the default: the tests drive the
// display themselves and no key or close may end them.
HWND CreateTestWindow() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RegisterSurfaceClass(instance, DefWindowProcA);
    return CreateSurfaceWindow(instance);
}

// Each flag is set only after its stage's last check, so a failed stage is not taken for a
// finished one.
bool displayOpened = false;
bool sessionOpened = false;
HWND window = nullptr;

} // namespace

void OpenDisplay() {
    if (displayOpened) {
        return;
    }
    ASSERT_TRUE(CreateLinePen());
    window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    if (const auto failure = InitDisplay(window)) {
        char text[256];
        // The failure's message is itself the format string, with the status as its argument.
        std::snprintf(text, sizeof text, failure->message, static_cast<unsigned>(failure->status));
        FAIL() << "InitDisplay: " << text;
    }
    displayOpened = true;
}

void OpenDirectDrawSession() {
    if (sessionOpened) {
        return;
    }
    // A fatal assertion returns only from OpenDisplay; this wrapper stops the session too.
    ASSERT_NO_FATAL_FAILURE(OpenDisplay());
    ASSERT_EQ(LoadAssets(window), 1) << failedAssetName;
    ASSERT_TRUE(CreateDisplayPalette(LoadPalette(PaletteSource::FromResource(paletteResource))));
    ASSERT_EQ(AttachDisplayPalette(), DD_OK);
    sessionOpened = true;
}

HWND SessionWindow() {
    return window;
}

TestSurface::TestSurface(std::uint32_t width, std::uint32_t height) {
    OpenDirectDrawSession();
    EXPECT_EQ(CreateOffscreenSurface(DisplayObject(), surface_, width, height), DD_OK);
}

TestSurface::~TestSurface() {
    if (IDirectDrawSurface* platformSurface = DirectDrawSurfaceOf(surface_)) {
        platformSurface->Release();
    }
}

std::vector<std::uint8_t> TestSurface::Pixels() const {
    std::vector<std::uint8_t> pixels;
    // ASSERT_EQ returns without a value, so it cannot be used in a function returning a vector.
    EXPECT_EQ(ReadSurfacePixels(surface_, pixels), DD_OK);
    return pixels;
}

void TestSurface::SetPixels(const std::vector<std::uint8_t>& pixels) {
    EXPECT_EQ(WriteSurfacePixels(surface_, pixels), DD_OK);
}
