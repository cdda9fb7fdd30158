// The red pen of the bouncing lines. The program creates it once at start-up (solid, one pixel,
// RGB(255, 0, 0)) and keeps it for the whole run; DrawLine selects it into each surface's
// device context.
#pragma once

#include <windows.h>

extern HPEN linePen;

// Creates linePen; false when GDI cannot make it.
bool CreateLinePen();
