// The loaders of the Windows program: the bitmap resource comes from LoadImageA as a DIB
// section, its bits are expanded into palette indices, and the indices reach the surface as an
// 8-bit device bitmap through BitBlt.
#include "assets/bitmap_converter.h"

#include <windows.h>

#include "assets/debug_string.h"
#include "assets/win32/copy_bitmap_to_surface.h"

namespace {

struct LoadedBits {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> bits;
};

HBITMAP LoadBitmapResource(int resource) {
    return static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource),
                                           IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

LoadedBits BitsOf(HBITMAP image) {
    BITMAP description{};
    if (GetObjectA(image, sizeof description, &description) == 0 || description.bmBits == nullptr ||
        description.bmWidth <= 0 || description.bmHeight <= 0) {
        return {};
    }
    const auto rowBytes = static_cast<std::size_t>(description.bmWidthBytes);
    const auto height = static_cast<std::size_t>(description.bmHeight);
    return LoadedBits{static_cast<std::uint32_t>(description.bmWidth),
                      static_cast<std::uint32_t>(description.bmHeight),
                      {static_cast<const std::uint8_t*>(description.bmBits), rowBytes * height}};
}

// Steps 5 to 7 of both loaders: the expanded indices become an 8-bit device bitmap that is
// copied into the surface. A failed copy is only reported as a debug string.
Status CopyIndices(IndexedSurface& surface, std::uint32_t width, std::uint32_t height,
                   const std::unique_ptr<std::uint8_t[]>& indices) {
    HBITMAP device =
        CreateBitmap(static_cast<int>(width), static_cast<int>(height), 1, 8, indices.get());
    if (device == nullptr) {
        return statusFail;
    }
    if (CopyBitmapToSurface(surface, device, 0, 0) != statusOk) {
        WriteDebugString("ddcopybitmap failed\n");
    }
    DeleteObject(device);
    return statusOk;
}

template <typename Expand>
Status LoadAndCopy(IndexedSurface& surface, int resource, Expand expand) {
    HBITMAP image = LoadBitmapResource(resource);
    if (image == nullptr) {
        return statusFail;
    }
    const LoadedBits loaded = BitsOf(image);
    std::unique_ptr<std::uint8_t[]> indices;
    if (!loaded.bits.empty()) {
        indices = expand(loaded);
    }
    DeleteObject(image);
    if (!indices) {
        return statusPointer;
    }
    return CopyIndices(surface, loaded.width, loaded.height, indices);
}

} // namespace

Status BitmapConverter::LoadMonoBitmap(IndexedSurface& surface, int resource,
                                       std::uint8_t oneIndex) const {
    return LoadAndCopy(surface, resource, [&](const LoadedBits& loaded) {
        return ExpandMono(loaded.bits, loaded.width, loaded.height, 0, oneIndex);
    });
}

Status BitmapConverter::LoadNibbleBitmap(IndexedSurface& surface, int resource,
                                         std::uint8_t baseIndex, std::uint8_t zeroIndex) const {
    return LoadAndCopy(surface, resource, [&](const LoadedBits& loaded) {
        return ExpandNibbles(loaded.bits, loaded.width, loaded.height, baseIndex, zeroIndex);
    });
}
