/*
 * Keeps GDI's pen in one shared handle, null on failure.
 */
#include "display/win32/line_pen.h"

HPEN linePen = nullptr;

bool CreateLinePen() {
    linePen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    return linePen != nullptr;
}
