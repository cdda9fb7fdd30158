// The four drawing operations as DirectDraw and GDI calls, each the platform call itself with
// the waiting variant of its flags. DirectDraw decides what a rectangle that does not fit
// means; the memory surfaces follow what it does.
#include "display/drawing_operations.h"

#include "display/win32/directdraw_surface.h"
#include "display/win32/line_pen.h"

namespace {

RECT ToRect(const Rect& rect) {
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace

Status FastCopy(IndexedSurface& dest, std::int32_t x, std::int32_t y, const IndexedSurface& src,
                const Rect& srcRect, bool keyed) {
    IDirectDrawSurface* target = DirectDrawSurfaceOf(dest);
    if (target == nullptr) {
        return statusFail;
    }
    RECT source = ToRect(srcRect);
    const DWORD flags = DDBLTFAST_WAIT | (keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY);
    return target->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), DirectDrawSurfaceOf(src),
                           &source, flags);
}

Status RectCopy(IndexedSurface& dest, const Rect& destRect, const IndexedSurface& src,
                const Rect& srcRect) {
    IDirectDrawSurface* target = DirectDrawSurfaceOf(dest);
    if (target == nullptr) {
        return statusFail;
    }
    RECT destination = ToRect(destRect);
    RECT source = ToRect(srcRect);
    return target->Blt(&destination, DirectDrawSurfaceOf(src), &source, DDBLT_WAIT, nullptr);
}

Status ColorFill(IndexedSurface& dest, const Rect* rect, std::uint8_t index) {
    IDirectDrawSurface* target = DirectDrawSurfaceOf(dest);
    if (target == nullptr) {
        return statusFail;
    }
    DDBLTFX effects{};
    effects.dwSize = sizeof effects;
    effects.dwFillColor = index;
    RECT area{};
    if (rect != nullptr) {
        area = ToRect(*rect);
    }
    return target->Blt(rect != nullptr ? &area : nullptr, nullptr, nullptr,
                       DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}

void DrawLine(IndexedSurface& dest, std::span<const LinePoints> lines) {
    IDirectDrawSurface* target = DirectDrawSurfaceOf(dest);
    if (target == nullptr) {
        return;
    }
    HDC context = nullptr;
    if (target->GetDC(&context) != DD_OK) {
        return;
    }
    // The pen stays selected when the context goes back; the surface owns the context.
    SelectObject(context, linePen);
    for (const LinePoints& line : lines) {
        MoveToEx(context, line.x1, line.y1, nullptr);
        LineTo(context, line.x2, line.y2);
    }
    target->ReleaseDC(context);
}
