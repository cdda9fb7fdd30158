#include "demo/background_pans.h"

#include "demo/render_frame.h"
#include "display/drawing_operations.h"
#include "display/surface_set.h"

PanState backgroundPan;
PanState overlayPan;

namespace {

constexpr std::int32_t panStep = 2;
// The artworks are twice the screen's size, so the window moves by up to one screen each way.
constexpr std::int32_t maxX = screenRect.right;
constexpr std::int32_t maxY = screenRect.bottom;
constexpr std::uint32_t stillFrames = 120;

Rect WindowAt(const PanState& pan) {
    return {pan.x, pan.y, pan.x + screenRect.right, pan.y + screenRect.bottom};
}

} // namespace

void PanBackground() {
    FastCopy(tempBackBuffer, 0, 0, surface1, WindowAt(backgroundPan), false);
    if (frameCounter <= stillFrames) {
        return;
    }
    PanState& pan = backgroundPan;
    switch (pan.phase) {
    case 0:
        pan.x += panStep;
        if (pan.x >= maxX) {
            pan.x = maxX;
            pan.phase = 1;
        }
        break;
    case 1:
        pan.y += panStep;
        if (pan.y >= maxY) {
            pan.y = maxY;
            pan.phase = 2;
        }
        break;
    case 2:
        pan.x -= panStep;
        if (pan.x <= 0) {
            pan.x = 0;
            pan.phase = 3;
        }
        break;
    case 3:
        pan.y -= panStep;
        if (pan.y <= 0) {
            pan.y = 0;
            pan.phase = 0;
        }
        break;
    default:
        break;
    }
}

void PanOverlay() {
    FastCopy(tempBackBuffer, 0, 0, surface2, WindowAt(overlayPan), true);
    // x runs 0..320 in steps of 2 and so turns exactly at the ends without a clamp; y reaches its
    // limit after 100 steps and waits there for the remaining 60 of the diagonal phases.
    PanState& pan = overlayPan;
    switch (pan.phase) {
    case 0:
        pan.x += panStep;
        pan.y += panStep;
        if (pan.y >= maxY) {
            pan.y = maxY;
        }
        if (pan.x >= maxX) {
            pan.phase = 1;
        }
        break;
    case 1:
        pan.x -= panStep;
        if (pan.x <= 0) {
            pan.phase = 2;
        }
        break;
    case 2:
        pan.x += panStep;
        pan.y -= panStep;
        if (pan.y <= 0) {
            pan.y = 0;
        }
        if (pan.x >= maxX) {
            pan.phase = 3;
        }
        break;
    case 3:
        pan.x -= panStep;
        if (pan.x <= 0) {
            pan.phase = 0;
        }
        break;
    default:
        break;
    }
}
