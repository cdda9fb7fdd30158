// The clear that follows the creation of an offscreen surface, shared by every display set-up.
// It is inline so that it draws with whichever operations the program links.
#pragma once

#include "display/drawing_operations.h"
#include "display/surface_set.h"

inline void ApplyClearAfterCreation(const OffscreenSurfaceDescription& description) {
    const Rect whole = description.surface->Bounds();
    switch (description.clear) {
    case ClearAfterCreation::no:
        break;
    case ClearAfterCreation::wholeSurface:
        ColorFill(*description.surface, nullptr, 0);
        break;
    case ClearAfterCreation::rectangle:
        ColorFill(*description.surface, &whole, 0);
        break;
    }
}
