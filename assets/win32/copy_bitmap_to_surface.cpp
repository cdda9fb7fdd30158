/*
 * Blits from a memory device context holding the bitmap to the context that the DirectDraw surface
 * lends out, at the size the surface reports.
 */
#include "assets/win32/copy_bitmap_to_surface.h"

#include "assets/debug_string.h"
#include "display/win32/directdraw_surface.h"

Status CopyBitmapToSurface(IndexedSurface& surface, HBITMAP bitmap, int sourceX, int sourceY) {
    IDirectDrawSurface* target = DirectDrawSurfaceOf(surface);
    if (target == nullptr || bitmap == nullptr) {
        return statusFail;
    }
    // A lost surface needs its memory back before GetDC can succeed on it.
    target->Restore();

    HDC memory = CreateCompatibleDC(nullptr);
    if (memory == nullptr) {
        WriteDebugString("createcompatible dc failed\n");
    }
    SelectObject(memory, bitmap);

    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    target->GetSurfaceDesc(&description);

    HDC context = nullptr;
    const HRESULT status = target->GetDC(&context);
    if (status == DD_OK) {
        BitBlt(context, 0, 0, static_cast<int>(description.dwWidth),
               static_cast<int>(description.dwHeight), memory, sourceX, sourceY, SRCCOPY);
        // The surface stays locked while its context is out, so every successful GetDC needs this
        // call.
        target->ReleaseDC(context);
    }
    // Only the context is freed; the bitmap still belongs to the caller.
    DeleteDC(memory);
    return status;
}
