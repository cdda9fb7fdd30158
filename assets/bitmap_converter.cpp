#include "assets/bitmap_converter.h"

#include <new>
#include <optional>

#include "assets/copy_bitmap_to_surface.h"
#include "assets/debug_string.h"
#include "assets/dib_header.h"
#include "assets/resources.h"

namespace {

std::unique_ptr<std::uint8_t[]> AllocateZeroed(std::uint32_t width, std::uint32_t height) {
    return std::unique_ptr<std::uint8_t[]>(
        new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * height]());
}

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

std::unique_ptr<std::uint8_t[]> BitmapConverter::ExpandMono(std::span<const std::uint8_t> bits,
                                                            std::uint32_t width,
                                                            std::uint32_t height,
                                                            std::uint8_t zeroIndex,
                                                            std::uint8_t oneIndex) const {
    const std::size_t rowBytes = width / 8;
    if (bits.size() < rowBytes * height) {
        return nullptr;
    }
    auto pixels = AllocateZeroed(width, height);
    if (!pixels) {
        return nullptr;
    }
    std::uint8_t* out = pixels.get();
    // The last stored row is the top of the picture.
    for (std::size_t row = height; row-- > 0;) {
        const std::uint8_t* in = bits.data() + row * rowBytes;
        for (std::size_t byte = 0; byte < rowBytes; ++byte) {
            for (int bit = 7; bit >= 0; --bit) {
                *out++ = (in[byte] >> bit & 1) ? oneIndex : zeroIndex;
            }
        }
    }
    return pixels;
}

std::unique_ptr<std::uint8_t[]> BitmapConverter::ExpandNibbles(std::span<const std::uint8_t> bits,
                                                               std::uint32_t width,
                                                               std::uint32_t height,
                                                               std::uint8_t baseIndex,
                                                               std::uint8_t zeroIndex) const {
    const std::size_t rowBytes = width / 2;
    if (bits.size() < rowBytes * height) {
        return nullptr;
    }
    auto pixels = AllocateZeroed(width, height);
    if (!pixels) {
        return nullptr;
    }
    auto toIndex = [&](unsigned nibble) {
        return nibble == 0 ? zeroIndex : static_cast<std::uint8_t>(baseIndex + nibble);
    };
    std::uint8_t* out = pixels.get();
    for (std::size_t row = height; row-- > 0;) {
        const std::uint8_t* in = bits.data() + row * rowBytes;
        for (std::size_t byte = 0; byte < rowBytes; ++byte) {
            *out++ = toIndex(in[byte] >> 4u);
            *out++ = toIndex(in[byte] & 0x0Fu);
        }
    }
    return pixels;
}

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
