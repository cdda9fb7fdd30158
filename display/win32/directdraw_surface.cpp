/*
 * Presents DirectDraw surfaces as IndexedSurface and moves their pixels to and from tightly packed
 * byte buffers. Creation ends in BindDirectDrawSurface, which sets the size and pointer that later
 * copies rely on. Reading and writing both go through WithLockedRows, which locks the surface,
 * hands over one row at a time and unlocks.
 */
#include "display/win32/directdraw_surface.h"

#include <cstring>

void BindDirectDrawSurface(IndexedSurface& surface, IDirectDrawSurface* platformSurface,
                           std::uint32_t width, std::uint32_t height) {
    // Resetting first means no field of an earlier binding survives.
    surface = IndexedSurface{};
    surface.width = width;
    surface.height = height;
    surface.platformSurface = platformSurface;
}

Status CreateOffscreenSurface(IDirectDraw* directDraw, IndexedSurface& surface, std::uint32_t width,
                              std::uint32_t height) {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_CKSRCBLT;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    description.dwWidth = width;
    description.dwHeight = height;
    description.ddckCKSrcBlt.dwColorSpaceLowValue = 0;
    description.ddckCKSrcBlt.dwColorSpaceHighValue = 0;
    IDirectDrawSurface* created = nullptr;
    const HRESULT status = directDraw->CreateSurface(&description, &created, nullptr);
    if (FAILED(status)) {
        // The caller's surface is still untouched here.
        return status;
    }
    BindDirectDrawSurface(surface, created, width, height);
    return statusOk;
}

namespace {

// Runs copy(row of the surface, row number) for every row while the surface is locked.
template <typename RowCopy> Status WithLockedRows(const IndexedSurface& surface, RowCopy copy) {
    IDirectDrawSurface* platformSurface = DirectDrawSurfaceOf(surface);
    if (platformSurface == nullptr) {
        return statusFail;
    }
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    const HRESULT status = platformSurface->Lock(nullptr, &description,
                                                 DDLOCK_WAIT | DDLOCK_SURFACEMEMORYPTR, nullptr);
    if (FAILED(status)) {
        return status;
    }
    auto* bytes = static_cast<std::uint8_t*>(description.lpSurface);
    for (std::uint32_t y = 0; y < surface.height; ++y) {
        // Rows lie lPitch bytes apart, which may exceed the width: at width 320 and pitch 336, row
        // 2 starts at byte 672 here but at 640 in the packed buffer.
        copy(bytes + static_cast<std::size_t>(y) * description.lPitch, y);
    }
    platformSurface->Unlock(nullptr);
    return statusOk;
}

} // namespace

Status ReadSurfacePixels(const IndexedSurface& surface, std::vector<std::uint8_t>& pixels) {
    // Sized and zeroed before locking, so a failed lock leaves width x height zeros, not the old
    // contents.
    pixels.assign(static_cast<std::size_t>(surface.width) * surface.height, 0);
    return WithLockedRows(surface, [&](const std::uint8_t* row, std::uint32_t y) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * surface.width, row,
                    surface.width);
    });
}

Status WriteSurfacePixels(IndexedSurface& surface, std::span<const std::uint8_t> pixels) {
    // Refused before locking, since the row copies would read past a short span; 320 x 200 needs
    // 64000 bytes, and extra ones are ignored.
    if (pixels.size() < static_cast<std::size_t>(surface.width) * surface.height) {
        return statusInvalidRect;
    }
    return WithLockedRows(surface, [&](std::uint8_t* row, std::uint32_t y) {
        std::memcpy(row, pixels.data() + static_cast<std::size_t>(y) * surface.width,
                    surface.width);
    });
}
