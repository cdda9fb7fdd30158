// The loaders over the resources compiled into the program: each finds its DIB, expands it and
// copies it into the surface. The Windows build loads through GDI instead (assets/win32).
#include "assets/bitmap_converter.h"

#include <optional>

#include "assets/copy_bitmap_to_surface.h"
#include "assets/debug_string.h"
#include "assets/dib_header.h"
#include "assets/resources.h"

namespace {

struct DibBits {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> bits;
};

// The stored rows of a bottom-up, uncompressed DIB of the given depth, checked against the
// bytes really present. The converters read width * depth / 8 bytes per row with no padding,
// so a width that would need padding is refused as well.
std::optional<DibBits> LocateBits(std::span<const std::uint8_t> dib, std::uint16_t bitCount) {
    const std::optional<DibHeader> header = ReadDibHeader(dib);
    if (!header) {
        return std::nullopt;
    }
    if (header->headerSize < infoHeaderSize || header->headerSize > dib.size()) {
        return std::nullopt;
    }
    if (header->planes != 1 || header->bitCount != bitCount ||
        header->compression != compressionNone) {
        return std::nullopt;
    }
    // A negative height would be a top-down DIB; the converters rely on bottom-up rows.
    if (header->width <= 0 || header->height <= 0) {
        return std::nullopt;
    }
    const auto width = static_cast<std::uint64_t>(header->width);
    const auto height = static_cast<std::uint64_t>(header->height);
    if (width * bitCount % 32 != 0) {
        return std::nullopt;
    }
    const std::uint64_t tableLimit = std::uint64_t{1} << bitCount;
    const std::uint64_t tableEntries = header->usedColours == 0 ? tableLimit : header->usedColours;
    if (tableEntries > tableLimit) {
        return std::nullopt;
    }
    const std::uint64_t bitsOffset = header->headerSize + tableEntries * 4;
    if (bitsOffset > dib.size()) {
        return std::nullopt;
    }
    const std::uint64_t bitsSize = width * bitCount / 8 * height;
    if (bitsSize > dib.size() - bitsOffset) {
        return std::nullopt;
    }
    return DibBits{
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
        dib.subspan(static_cast<std::size_t>(bitsOffset), static_cast<std::size_t>(bitsSize))};
}

// A surface of another size would be filled only in part, or from beyond the picture.
bool FitsSurface(const IndexedSurface& surface, const DibBits& bits) {
    return !surface.Exists() || (surface.width == bits.width && surface.height == bits.height);
}

Status CopyExpanded(IndexedSurface& surface, const DibBits& bits,
                    const std::unique_ptr<std::uint8_t[]>& expanded) {
    const DeviceBitmap bitmap{bits.width, bits.height, expanded.get()};
    if (CopyBitmapToSurface(surface, bitmap, 0, 0) != statusOk) {
        WriteDebugString("ddcopybitmap failed\n");
    }
    return statusOk;
}

} // namespace

Status BitmapConverter::LoadMonoBitmap(IndexedSurface& surface, int resource,
                                       std::uint8_t oneIndex) const {
    const std::optional<DibBits> bits = LocateBits(FindBitmapResource(resource), 1);
    if (!bits || !FitsSurface(surface, *bits)) {
        return statusFail;
    }
    const auto expanded = ExpandMono(bits->bits, bits->width, bits->height, 0, oneIndex);
    if (!expanded) {
        return statusPointer;
    }
    return CopyExpanded(surface, *bits, expanded);
}

Status BitmapConverter::LoadNibbleBitmap(IndexedSurface& surface, int resource,
                                         std::uint8_t baseIndex, std::uint8_t zeroIndex) const {
    const std::optional<DibBits> bits = LocateBits(FindBitmapResource(resource), 4);
    if (!bits || !FitsSurface(surface, *bits)) {
        return statusFail;
    }
    const auto expanded =
        ExpandNibbles(bits->bits, bits->width, bits->height, baseIndex, zeroIndex);
    if (!expanded) {
        return statusPointer;
    }
    return CopyExpanded(surface, *bits, expanded);
}
