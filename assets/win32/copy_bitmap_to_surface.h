// Copies a device bitmap into a DirectDraw surface with BitBlt between a memory device context
// and the surface's own. Between an 8-bit device bitmap and an 8-bit surface the copy moves the
// index values unchanged.
#pragma once

#include <windows.h>

#include "display/indexed_surface.h"
#include "display/status.h"

// Copies the surface's full width and height from (sourceX, sourceY) of the bitmap to (0, 0).
// E_FAIL without a surface or a bitmap; otherwise the status of the surface's GetDC.
Status CopyBitmapToSurface(IndexedSurface& surface, HBITMAP bitmap, int sourceX, int sourceY);
