// The demo's fixed set of surfaces. Each exists once for the whole run; the display set-up
// creates them in the order of offscreenSurfaces and clears those that must start empty.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "display/indexed_surface.h"
#include "display/rect.h"
#include "display/screen_size.h"

extern IndexedSurface primary;
extern IndexedSurface backBuffer;
extern IndexedSurface surface1;
extern IndexedSurface surface2;
extern IndexedSurface sprites;
extern IndexedSurface font;
extern IndexedSurface font2;
extern IndexedSurface font3;
extern IndexedSurface verticalFont;
extern IndexedSurface scrollBuffer;
extern IndexedSurface scrollBuffer2;
extern IndexedSurface scrollBuffer3;
extern IndexedSurface scrollResizeBuffer;
extern IndexedSurface verticalScrollResizeBuffer;
extern IndexedSurface tempBackBuffer;

enum class ClearAfterCreation { no, wholeSurface, rectangle };

struct OffscreenSurfaceDescription {
    IndexedSurface* surface;
    std::uint32_t width;
    std::uint32_t height;
    // A printf format with one %x for the failing status.
    const char* failureMessage;
    ClearAfterCreation clear;
};

// The thirteen offscreen surfaces, in creation order.
extern const std::array<OffscreenSurfaceDescription, 13> offscreenSurfaces;
