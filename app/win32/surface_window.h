// The demo's windows: class "Surface" and its full-screen, top-most pop-ups captioned "Vornix".
// The shell makes its two windows with these; the Windows tests make their one window the same
// way, so that what they draw on is what the program draws on.
#pragma once

#include <windows.h>

// Registers class "Surface" with the given window procedure.
void RegisterSurfaceClass(HINSTANCE instance, WNDPROC procedure);

// A hidden pop-up of class "Surface" covering the screen; null when it cannot be made.
HWND CreateSurfaceWindow(HINSTANCE instance);
