#include "display/memory/memory_operations.h"

#include <algorithm>
#include <cstring>

#include "display/memory/line_rasteriser.h"

// On x86-64 Linux the loader picks, for a function marked WIDEST_VECTORS, the widest vectors the
// processor has, and the stretch chooses its shuffle at run time.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define VORNIX_X86_VECTORS
#include <immintrin.h>
#define WIDEST_VECTORS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define WIDEST_VECTORS
#endif

namespace memory {
namespace {

std::uint8_t* PixelAt(const IndexedSurface& surface, std::int32_t x, std::int32_t y) {
    return surface.Row(static_cast<std::uint32_t>(y)) + x;
}

// Eight pixels at a time: a byte of the mask is 0xFF where the source pixel differs from the
// key, so the select needs no branch per pixel. Loads and stores go through memcpy, which keeps
// them legal at any alignment.
std::uint64_t Load8(const std::uint8_t* from) {
    std::uint64_t value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

void Store8(std::uint8_t* to, std::uint64_t value) {
    std::memcpy(to, &value, sizeof value);
}

std::uint64_t KeyedBlend8(std::uint64_t src, std::uint64_t dest, std::uint64_t keys) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t high = 0x8080808080808080ull;
    const std::uint64_t differs = src ^ keys;
    const std::uint64_t nonZero = (((differs & low7) + low7) | differs) & high;
    const std::uint64_t mask = (nonZero >> 7) * 0xFF;
    return (src & mask) | (dest & ~mask);
}

// Copies one row of count pixels, skipping key pixels. backwards is for a row copied onto
// itself further right: going from the end, every chunk is read before any write reaches it.
void CopyKeyedRow(std::uint8_t* dest, const std::uint8_t* src, std::size_t count, std::uint8_t key,
                  bool backwards) {
    const std::uint64_t keys = key * 0x0101010101010101ull;
    const std::size_t chunks = count / 8;
    const std::size_t tail = count % 8;
    const auto copyPixel = [&](std::size_t i) {
        const std::uint8_t pixel = src[i];
        dest[i] = pixel == key ? dest[i] : pixel;
    };
    const auto copyChunk = [&](std::size_t i) {
        Store8(dest + i, KeyedBlend8(Load8(src + i), Load8(dest + i), keys));
    };
    if (backwards) {
        for (std::size_t i = count; i-- > chunks * 8;) {
            copyPixel(i);
        }
        for (std::size_t n = chunks; n-- > 0;) {
            copyChunk(n * 8);
        }
        return;
    }
    for (std::size_t n = 0; n < chunks; ++n) {
        copyChunk(n * 8);
    }
    for (std::size_t i = chunks * 8; i < chunks * 8 + tail; ++i) {
        copyPixel(i);
    }
}

// The select of a keyed copy over a fixed number of pixels, which the compiler turns into whole
// vector operations: with AVX-512 a compare into a mask and a masked store of the source, which
// leaves the key pixels of the destination unread and unwritten.
template <std::size_t block>
inline void CopyKeyedBlock(std::uint8_t* __restrict dest, const std::uint8_t* __restrict src,
                           std::uint8_t key) {
    for (std::size_t j = 0; j < block; ++j) {
        dest[j] = src[j] == key ? dest[j] : src[j];
    }
}

// The common case, a keyed copy between two different surfaces, in blocks of 64 pixels (the
// 320-pixel rows of the overlay and the scrollers) and then of 16, with the select done for the
// whole rectangle in one call. With AVX-512 a block's select is a compare into a mask and a
// masked store of the source. Narrow copies (the 16-pixel columns and letter cells) have a
// function of their own: compiled beside the 64-pixel blocks, GCC makes the 16-pixel select a
// masked load of the destination and a full store instead (the six columns of the vertical
// scroller then take 1,400 ns instead of 1,000).
template <std::size_t widest>
inline void CopyKeyedRows(std::uint8_t* __restrict dest, std::size_t destPitch,
                          const std::uint8_t* __restrict src, std::size_t srcPitch,
                          std::size_t count, std::size_t rows, std::uint8_t key) {
    // The columns and letter cells are one 16-pixel block a row: without the loops around it
    // a row is a load, a compare, a blend and a store.
    if (count == 16) {
        for (std::size_t row = 0; row < rows; ++row, dest += destPitch, src += srcPitch) {
            CopyKeyedBlock<16>(dest, src, key);
        }
        return;
    }
    for (std::size_t row = 0; row < rows; ++row, dest += destPitch, src += srcPitch) {
        std::size_t i = 0;
        if constexpr (widest >= 64) {
            for (; i + 64 <= count; i += 64) {
                CopyKeyedBlock<64>(dest + i, src + i, key);
            }
        }
        for (; i + 16 <= count; i += 16) {
            CopyKeyedBlock<16>(dest + i, src + i, key);
        }
        for (; i < count; ++i) {
            dest[i] = src[i] == key ? dest[i] : src[i];
        }
    }
}

WIDEST_VECTORS
void CopyKeyedRectWide(std::uint8_t* __restrict dest, std::size_t destPitch,
                       const std::uint8_t* __restrict src, std::size_t srcPitch, std::size_t count,
                       std::size_t rows, std::uint8_t key) {
    CopyKeyedRows<64>(dest, destPitch, src, srcPitch, count, rows, key);
}

WIDEST_VECTORS
void CopyKeyedRectNarrow(std::uint8_t* __restrict dest, std::size_t destPitch,
                         const std::uint8_t* __restrict src, std::size_t srcPitch,
                         std::size_t count, std::size_t rows, std::uint8_t key) {
    CopyKeyedRows<16>(dest, destPitch, src, srcPitch, count, rows, key);
}

void CopyKeyedRectDistinct(std::uint8_t* dest, std::size_t destPitch, const std::uint8_t* src,
                           std::size_t srcPitch, std::size_t count, std::size_t rows,
                           std::uint8_t key) {
    if (count >= 64) {
        CopyKeyedRectWide(dest, destPitch, src, srcPitch, count, rows, key);
    } else {
        CopyKeyedRectNarrow(dest, destPitch, src, srcPitch, count, rows, key);
    }
}

// An opaque copy between two different surfaces, row by row in blocks of 64 bytes: the rows of a
// window into a wider surface are short for memmove, whose set-up per call costs as much as the
// 320 bytes it moves. A row of 64 bytes or more ends with the block that ends it, overlapping
// the one before, so no row calls memcpy for its last few bytes. srcPitch may be 0, which copies
// one row into each of rows rows.
WIDEST_VECTORS
void CopyRectDistinct(std::uint8_t* __restrict dest, std::size_t destPitch,
                      const std::uint8_t* __restrict src, std::size_t srcPitch, std::size_t count,
                      std::size_t rows) {
    constexpr std::size_t block = 64;
    for (std::size_t row = 0; row < rows; ++row, dest += destPitch, src += srcPitch) {
        if (count < block) {
            std::memcpy(dest, src, count);
            continue;
        }
        for (std::size_t i = 0; i + block < count; i += block) {
            std::memcpy(dest + i, src + i, block);
        }
        std::memcpy(dest + count - block, src + count - block, block);
    }
}

// Unscaled copy of a valid srcRect to a valid destination at (x, y). Within one surface, rows
// are taken bottom-up when the destination lies lower, so each source row is read before it is
// overwritten; within a row, memmove and CopyKeyedRow choose their own direction.
void CopyRect(const IndexedSurface& dest, std::int32_t x, std::int32_t y, const IndexedSurface& src,
              const Rect& srcRect, bool keyed) {
    const auto count = static_cast<std::size_t>(srcRect.Width());
    const std::int32_t rows = srcRect.Height();
    const bool sameSurface = dest.pixels == src.pixels;
    if (keyed && !sameSurface) {
        CopyKeyedRectDistinct(PixelAt(dest, x, y), dest.pitch,
                              PixelAt(src, srcRect.left, srcRect.top), src.pitch, count,
                              static_cast<std::size_t>(rows), src.colourKey);
        return;
    }
    // Whole rows of two surfaces with the same pitch are one block: a single memmove, which also
    // keeps the rule for a copy within one surface.
    if (!keyed && count == dest.pitch && count == src.pitch) {
        std::memmove(PixelAt(dest, x, y), PixelAt(src, srcRect.left, srcRect.top),
                     count * static_cast<std::size_t>(rows));
        return;
    }
    if (!sameSurface) {
        CopyRectDistinct(PixelAt(dest, x, y), dest.pitch, PixelAt(src, srcRect.left, srcRect.top),
                         src.pitch, count, static_cast<std::size_t>(rows));
        return;
    }
    const bool bottomUp = sameSurface && y > srcRect.top;
    const bool rightToLeft = sameSurface && y == srcRect.top && x > srcRect.left;
    for (std::int32_t n = 0; n < rows; ++n) {
        const std::int32_t row = bottomUp ? rows - 1 - n : n;
        std::uint8_t* to = PixelAt(dest, x, y + row);
        const std::uint8_t* from = PixelAt(src, srcRect.left, srcRect.top + row);
        if (keyed) {
            CopyKeyedRow(to, from, count, src.colourKey, rightToLeft);
        } else {
            std::memmove(to, from, count);
        }
    }
}

// Nearest-sample scaling in 16.16 fixed point, see RectCopy in the header.
std::uint64_t SampleStep(std::int32_t srcSize, std::int32_t destSize) {
    return (static_cast<std::uint64_t>(srcSize) << 16) / static_cast<std::uint64_t>(destSize);
}

// The source pixel of each destination pixel of a row, the same for every row of a stretch.
// A stretch that widens (the big scroller's 38 pixels into 320) takes any 16 neighbouring
// destination pixels from at most 16 neighbouring source pixels, so with SSSE3 one 16-byte load
// and a byte shuffle make them, where the loop of StretchRow loads and stores each pixel alone.
// The loads and shuffles are worked out once for the whole stretch.
class RowSamples {
public:
    RowSamples(std::size_t srcWidth, std::size_t destWidth, std::uint64_t xStep)
        : destWidth_(destWidth), xStep_(xStep) {
#if defined(VORNIX_X86_VECTORS)
        shuffled_ = srcWidth >= block && destWidth >= srcWidth && destWidth <= widest &&
                    __builtin_cpu_supports("ssse3");
        if (!shuffled_) {
            return;
        }
        // The last block ends at the row's end, overlapping the one before with the same pixels.
        for (std::size_t n = 0; n * block < destWidth; ++n) {
            const std::size_t at = std::min(n * block, destWidth - block);
            // The load starts at the block's first sample, or early enough to stay in the row.
            const std::size_t start = std::min<std::size_t>((at * xStep) >> 16, srcWidth - block);
            loads_[n] = {at, start};
            for (std::size_t j = 0; j < block; ++j) {
                picks_[n][j] = static_cast<std::uint8_t>((((at + j) * xStep) >> 16) - start);
            }
        }
#else
        static_cast<void>(srcWidth);
#endif
    }

    void StretchRow(std::uint8_t* to, const std::uint8_t* from) const {
#if defined(VORNIX_X86_VECTORS)
        if (shuffled_) {
            Shuffle(to, from);
            return;
        }
#endif
        std::uint64_t sx = 0;
        for (std::size_t dx = 0; dx < destWidth_; ++dx, sx += xStep_) {
            to[dx] = from[sx >> 16];
        }
    }

private:
#if defined(VORNIX_X86_VECTORS)
    static constexpr std::size_t block = 16;
    static constexpr std::size_t widest = 1024;

    __attribute__((target("ssse3"))) void Shuffle(std::uint8_t* to,
                                                  const std::uint8_t* from) const {
        for (std::size_t n = 0; n * block < destWidth_; ++n) {
            const __m128i pixels =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + loads_[n].start));
            const __m128i picks = _mm_load_si128(reinterpret_cast<const __m128i*>(picks_[n]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + loads_[n].at),
                             _mm_shuffle_epi8(pixels, picks));
        }
    }

    struct Load {
        std::size_t at;    // the block's first destination pixel
        std::size_t start; // the first source pixel loaded for it
    };
    bool shuffled_ = false;
    Load loads_[widest / block];
    alignas(16) std::uint8_t picks_[widest / block][block];
#endif
    std::size_t destWidth_;
    std::uint64_t xStep_;
};

void StretchRect(const IndexedSurface& dest, const Rect& destRect, const IndexedSurface& src,
                 const Rect& srcRect) {
    const std::uint64_t xStep = SampleStep(srcRect.Width(), destRect.Width());
    const std::uint64_t yStep = SampleStep(srcRect.Height(), destRect.Height());
    const auto destWidth = static_cast<std::size_t>(destRect.Width());
    const RowSamples samples(static_cast<std::size_t>(srcRect.Width()), destWidth, xStep);
    std::uint64_t sy = 0;
    for (std::int32_t dy = destRect.top; dy < destRect.bottom;) {
        const auto row = static_cast<std::int32_t>(sy >> 16);
        std::uint8_t* to = PixelAt(dest, destRect.left, dy);
        samples.StretchRow(to, PixelAt(src, srcRect.left, srcRect.top + row));
        // The rows below that take the same source row (a stretch down repeats each one) are
        // copies of this one, all made in one call.
        std::size_t repeats = 0;
        for (++dy, sy += yStep; dy < destRect.bottom && static_cast<std::int32_t>(sy >> 16) == row;
             ++dy, sy += yStep) {
            ++repeats;
        }
        CopyRectDistinct(to + dest.pitch, dest.pitch, to, 0, destWidth, repeats);
    }
}

// x * 2^64 / d rounded up, for 0 <= x < d < 2^32, in two long-division steps of 32 bits (a
// 128-bit product is not there on every target).
std::uint64_t FractionOf(std::uint64_t x, std::uint64_t d) {
    const std::uint64_t high = (x << 32) / d;
    const std::uint64_t rest = ((x << 32) % d) << 32;
    const std::uint64_t low = rest / d;
    return (high << 32) + low + (rest % d != 0 ? 1 : 0);
}

// The stepping of ForEachLinePixel on a pixel pointer, with the error kept as a 64-bit fraction
// of a minor step so that the minor step is the carry out of one addition. Each pixel then waits
// only on the add before it, where the error's sign test, mask and select made a chain of five
// operations. Whether the minor coordinate steps is data the branch predictor cannot guess (it
// alternates along most slopes), so the carry picks one of two strides with a conditional move,
// not a branch (a mask made from it with sbb would wait on the mask before it).
//
// What the error holds beyond the minor steps taken is w = error + bias - 1 - errorOnMinor,
// which stays in [0, d) with d = 2 * major and grows by a = 2 * minor a pixel; a minor step
// comes each time it reaches d. w and a as fractions of d scaled to 2^64 and rounded up give
// the same carries at every pixel of a run: after n pixels the rounding has added less than
// (n + 1) / 2^64 of a step, and a true value short of the next whole step is short of it by at
// least 1 / d, which is more while (n + 1) * d <= 2^64 (here d < 2^31 and n < 2^31).
void PlotLineRun(const IndexedSurface& dest, const LineRun& run) {
    if (run.count <= 0) {
        return;
    }
    const auto pitch = static_cast<std::int64_t>(dest.pitch);
    std::int64_t majorStride = run.xMajor ? run.xStep : run.yStep * pitch;
    const std::int64_t minorStride = run.xMajor ? run.yStep * pitch : run.xStep;
    const auto growth = static_cast<std::uint64_t>(run.errorOnMajor);
    const auto whole = static_cast<std::uint64_t>(run.errorOnMajor - run.errorOnMinor);
    std::uint64_t fraction = 0;
    std::uint64_t step = 0;
    if (growth == whole) { // a diagonal takes both steps at every pixel
        majorStride += minorStride;
    } else if (growth != 0) { // not an axis-parallel line, whose error never reaches d
        const auto w = static_cast<std::uint64_t>(run.error + run.bias - 1 - run.errorOnMinor);
        fraction = FractionOf(w, whole);
        step = FractionOf(growth, whole);
    }
    const std::int64_t bothStride = majorStride + minorStride;
    std::uint8_t* pixel = PixelAt(dest, run.x, run.y);
    for (std::int32_t left = run.count; left > 0; --left) {
        *pixel = linePenIndex;
        fraction += step;
        pixel += fraction < step ? bothStride : majorStride; // a carry is a minor step
    }
}

bool HasPixels(const IndexedSurface& surface) {
    return surface.pixels != nullptr;
}

} // namespace

Status FastCopy(IndexedSurface& dest, std::int32_t x, std::int32_t y, const IndexedSurface& src,
                const Rect& srcRect, bool keyed) {
    if (!IsValidRect(src, srcRect)) {
        return statusInvalidRect;
    }
    const auto destRight = static_cast<std::int64_t>(x) + srcRect.Width();
    const auto destBottom = static_cast<std::int64_t>(y) + srcRect.Height();
    if (x < 0 || y < 0 || destRight > dest.width || destBottom > dest.height) {
        return statusInvalidRect;
    }
    if (!HasPixels(dest) || !HasPixels(src)) {
        return statusPointer;
    }
    CopyRect(dest, x, y, src, srcRect, keyed);
    return statusOk;
}

Status RectCopy(IndexedSurface& dest, const Rect& destRect, const IndexedSurface& src,
                const Rect& srcRect) {
    if (!IsValidRect(dest, destRect) || !IsValidRect(src, srcRect)) {
        return statusInvalidRect;
    }
    if (!HasPixels(dest) || !HasPixels(src)) {
        return statusPointer;
    }
    if (destRect.Width() == srcRect.Width() && destRect.Height() == srcRect.Height()) {
        CopyRect(dest, destRect.left, destRect.top, src, srcRect, false);
    } else {
        StretchRect(dest, destRect, src, srcRect);
    }
    return statusOk;
}

Status ColorFill(IndexedSurface& dest, const Rect* rect, std::uint8_t index) {
    const Rect area = rect ? *rect : dest.Bounds();
    if (!IsValidRect(dest, area)) {
        return statusInvalidRect;
    }
    if (!HasPixels(dest)) {
        return statusPointer;
    }
    const auto count = static_cast<std::size_t>(area.Width());
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        std::memset(PixelAt(dest, area.left, y), index, count);
    }
    return statusOk;
}

void DrawLine(IndexedSurface& dest, std::span<const LinePoints> lines) {
    if (!HasPixels(dest)) {
        return;
    }
    for (const LinePoints& line : lines) {
        PlotLineRun(dest, RasteriseLine(line, dest.width, dest.height));
    }
}

} // namespace memory
