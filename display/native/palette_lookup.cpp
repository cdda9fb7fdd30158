#include "display/native/palette_lookup.h"

#include <algorithm>
#include <cstring>

#if defined(VORNIX_BYTE_PERMUTES)
#include <immintrin.h>
#endif

namespace {

// The two indices at bytes as a key, in whatever byte order the machine has: the table is made
// with the same order, so neither depends on it.
std::uint16_t PairKey(const std::uint8_t* bytes) {
    std::uint16_t key = 0;
    std::memcpy(&key, bytes, sizeof key);
    return key;
}

#if defined(VORNIX_BYTE_PERMUTES)

#define VORNIX_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// GCC would call the blocks rather than weave them into the row's loop.
#define VORNIX_VBMI_INLINE __attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline))

bool HasBytePermutes() {
    // The lookups of the display's state are made before main, maybe before the run-time's own
    // reading of the processor's features.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
}

// 64 bytes of a 256-byte table picked by 64 indices: a two-register permute picks within each
// half of the table by the low seven bits, and the top bit (upperHalf) picks the half. The table
// is read from memory each time (the loads go beside the permutes, and it stays in the L1 cache)
// so nothing is set up per row, by loads that do not need the tables aligned.
VORNIX_VBMI_INLINE inline __m512i LookUpBytes(const std::uint8_t* table, __m512i indices,
                                              __mmask64 upperHalf) {
    const __m512i lower = _mm512_permutex2var_epi8(_mm512_loadu_si512(table), indices,
                                                   _mm512_loadu_si512(table + 64));
    const __m512i upper = _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 128), indices,
                                                   _mm512_loadu_si512(table + 192));
    return _mm512_mask_blend_epi8(upperHalf, lower, upper);
}

// The pixels of sixteen whose bits are set in inRow; none past the row's end is even addressed.
VORNIX_VBMI_INLINE inline void StoreSixteen(std::uint32_t* to, std::uint64_t inRow,
                                            __m512i sixteen) {
    const auto inPart = static_cast<__mmask16>(inRow);
    if (inPart != 0) {
        _mm512_mask_storeu_epi32(to, inPart, sixteen);
    }
}

// The 64 pixels of the 64 indices in loaded, their four bytes looked up apart and then woven
// into pixels, stored at to (with masked, only the pixels whose bits are set in inRow). The
// unpacks weave within each 16-byte lane, so lane k of the first sixteen pixels would be those
// of the indices at 16k to 16k + 3: the indices are first moved in groups of four so that lane
// k holds those of pixels 4k to 4k + 3, 16 + 4k to 16 + 4k + 3 and so on, and the pixels come
// out in order. Where every colour has the same fourth byte (fourth), its lookup is left out: the
// lookup waits on its shuffles (seventeen for 64 pixels, all on one port), and this saves two.
template <bool sameFourth, bool masked>
VORNIX_VBMI_INLINE inline void LookUpBlock(const std::uint8_t* tables, __m512i fourth,
                                           __m512i loaded, std::uint32_t* to, std::uint64_t inRow) {
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    // The masked form with every lane on is the same instruction; the plain one starts from an
    // undefined register that GCC 12 warns of as uninitialised.
    const __m512i indices = _mm512_maskz_permutexvar_epi32(0xffff, order, loaded);
    const __mmask64 upperHalf = _mm512_movepi8_mask(indices);
    const __m512i byte0 = LookUpBytes(tables, indices, upperHalf);
    const __m512i byte1 = LookUpBytes(tables + 256, indices, upperHalf);
    const __m512i byte2 = LookUpBytes(tables + 512, indices, upperHalf);
    const __m512i byte3 = sameFourth ? fourth : LookUpBytes(tables + 768, indices, upperHalf);
    const __m512i low01 = _mm512_unpacklo_epi8(byte0, byte1);
    const __m512i high01 = _mm512_unpackhi_epi8(byte0, byte1);
    const __m512i low23 = _mm512_unpacklo_epi8(byte2, byte3);
    const __m512i high23 = _mm512_unpackhi_epi8(byte2, byte3);
    // Named apart rather than in an array, which GCC would keep on the stack.
    const __m512i pixels0 = _mm512_unpacklo_epi16(low01, low23);
    const __m512i pixels16 = _mm512_unpackhi_epi16(low01, low23);
    const __m512i pixels32 = _mm512_unpacklo_epi16(high01, high23);
    const __m512i pixels48 = _mm512_unpackhi_epi16(high01, high23);
    if (masked) {
        StoreSixteen(to, inRow, pixels0);
        StoreSixteen(to + 16, inRow >> 16, pixels16);
        StoreSixteen(to + 32, inRow >> 32, pixels32);
        StoreSixteen(to + 48, inRow >> 48, pixels48);
    } else {
        _mm512_storeu_si512(to, pixels0);
        _mm512_storeu_si512(to + 16, pixels16);
        _mm512_storeu_si512(to + 32, pixels32);
        _mm512_storeu_si512(to + 48, pixels48);
    }
}

// Fewer than 64 pixels, the loads and stores masked to them.
template <bool sameFourth>
VORNIX_VBMI_INLINE inline void LookUpPart(const std::uint8_t* tables, __m512i fourth,
                                          const std::uint8_t* from, std::size_t count,
                                          std::uint32_t* to) {
    const std::uint64_t inRow = (std::uint64_t{1} << count) - 1;
    LookUpBlock<sameFourth, true>(tables, fourth, _mm512_maskz_loadu_epi8(inRow, from), to, inRow);
}

template <bool sameFourth>
VORNIX_VBMI void LookUpRowPermuted(const std::uint8_t* tables, const std::uint8_t* from,
                                   std::size_t count, std::uint32_t* to) {
    const __m512i fourth = _mm512_set1_epi8(static_cast<char>(tables[768]));
    std::size_t x = 0;
    for (; x + 64 <= count; x += 64) {
        LookUpBlock<sameFourth, false>(tables, fourth, _mm512_loadu_si512(from + x), to + x, 0);
    }
    if (x < count) {
        LookUpPart<sameFourth>(tables, fourth, from + x, count - x, to + x);
    }
}

#else

bool HasBytePermutes() {
    return false;
}

#endif

} // namespace

PaletteLookup::PaletteLookup() : bytePermutes_(HasBytePermutes()) {}

void PaletteLookup::Prepare(const PixelTable& colours) {
    if (prepared_ && colours == colours_) {
        return;
    }
    prepared_ = true;
    colours_ = colours;
    if (bytePermutes_) {
        // Byte b of a colour is the one at b in memory: the permutes run on x86 alone, which is
        // little-endian.
        for (std::size_t index = 0; index < 256; ++index) {
            for (std::size_t byte = 0; byte < 4; ++byte) {
                channels_[byte * 256 + index] =
                    static_cast<std::uint8_t>(colours[index] >> (8 * byte));
            }
        }
        sameFourth_ = std::all_of(colours.begin(), colours.end(), [&](std::uint32_t colour) {
            return colour >> 24 == colours[0] >> 24;
        });
        return;
    }
    pairs_.resize(std::size_t{1} << 16);
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const std::uint8_t indices[2] = {static_cast<std::uint8_t>(first),
                                             static_cast<std::uint8_t>(second)};
            const std::uint32_t pixels[2] = {colours[first], colours[second]};
            std::memcpy(&pairs_[PairKey(indices)], pixels, sizeof pixels);
        }
    }
}

void PaletteLookup::LookUpRow(const std::uint8_t* indices, std::size_t count,
                              std::uint32_t* pixels) const {
#if defined(VORNIX_BYTE_PERMUTES)
    if (bytePermutes_) {
        if (sameFourth_) {
            LookUpRowPermuted<true>(channels_.data(), indices, count, pixels);
        } else {
            LookUpRowPermuted<false>(channels_.data(), indices, count, pixels);
        }
        return;
    }
#endif
    // Told apart from the table, the loads of one pair need not wait for the stores of the last.
    const std::uint64_t* __restrict pairs = pairs_.data();
    const std::uint8_t* __restrict from = indices;
    std::uint32_t* __restrict to = pixels;
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const std::uint64_t p0 = pairs[PairKey(from + x)];
        const std::uint64_t p1 = pairs[PairKey(from + x + 2)];
        const std::uint64_t p2 = pairs[PairKey(from + x + 4)];
        const std::uint64_t p3 = pairs[PairKey(from + x + 6)];
        std::memcpy(to + x, &p0, sizeof p0);
        std::memcpy(to + x + 2, &p1, sizeof p1);
        std::memcpy(to + x + 4, &p2, sizeof p2);
        std::memcpy(to + x + 6, &p3, sizeof p3);
    }
    for (; x < count; ++x) {
        to[x] = colours_[from[x]];
    }
}

void PaletteLookup::LookUpPicture(const std::uint8_t* indices, std::size_t indexPitch,
                                  std::size_t width, std::size_t height, std::uint8_t* pixels,
                                  std::size_t pixelPitch) const {
    for (std::size_t y = 0; y < height; ++y) {
        LookUpRow(indices + y * indexPitch, width,
                  reinterpret_cast<std::uint32_t*>(pixels + y * pixelPitch));
    }
}

void LookUpRowReference(const std::uint8_t* indices, std::size_t count, const PixelTable& table,
                        std::uint32_t* pixels) {
    for (std::size_t x = 0; x < count; ++x) {
        pixels[x] = table[indices[x]];
    }
}
