/*
 * Turns a frame of palette indices into an enlarged video picture: packed RGB for AV_PIX_FMT_BGR0,
 * otherwise BT.709 planes with halved chroma. The constructor prepares what stays the same between
 * frames: the colours of each index, the frame pixel behind each column and a RowSample for each
 * picture row. Make first enlarges the frame's rows sideways, then builds each picture row as a
 * copy of one of them or a blend of two neighbours. The line buffers are members that each call
 * overwrites, so one VideoPicture can make only one picture at a time.
 */
#include "tools/capture/video/video_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/picture_geometry.h"

// On x86-64 a row is enlarged 16 bytes at a time by a byte shuffle (SSSE3, chosen at run time),
// and the loader picks the row blends made for AVX2 where the processor has it.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define VORNIX_BYTE_SHUFFLES
#include <immintrin.h>
#define WIDER_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WIDER_VECTORS
#endif

namespace {

// BT.709 in limited range: Y 16-235, Cb and Cr 16-240.
std::array<std::uint8_t, 3> Bt709Limited(const PaletteEntry& colour) {
    const double r = colour.red / 255.0;
    const double g = colour.green / 255.0;
    const double b = colour.blue / 255.0;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    // The divisors are 2 * (1 - 0.0722) and 2 * (1 - 0.2126), which bring both differences into
    // -0.5 to 0.5. Pure blue has y = 0.0722 and cb = 0.5, stored as 32 and 240; a grey has no
    // difference and gets 128 for both.
    const double cb = (b - y) / 1.8556;
    const double cr = (r - y) / 1.5748;
    const auto byte = [](double value) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    return {byte(16 + 219 * y), byte(128 + 224 * cb), byte(128 + 224 * cr)};
}

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, int weight) {
    // The weight is b's share in 256ths, and adding 128 rounds to the nearest value: 10 and 21 at
    // weight 128 give (1280 + 2688 + 128) >> 8 = 16.
    return static_cast<std::uint8_t>((a * (256 - weight) + b * weight + 128) >> 8);
}

} // namespace

// Plans the shuffles that widen a row of frameWidth values into blocks of equal bytes. A plan left
// without loads, as on a processor lacking SSSE3, makes Enlarge fall back to copying byte by byte,
// with the same result.
BlockEnlargement BlockEnlargementFor(std::size_t block) {
    BlockEnlargement enlargement;
    enlargement.block = block;
    enlargement.bytes = frameWidth * block;
#if defined(VORNIX_BYTE_SHUFFLES)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("ssse3")) {
        return enlargement;
    }
    constexpr std::size_t chunk = 16;
    // 16 neighbouring bytes come from at most 16 neighbouring values. The last 16 end at the
    // row's end, overlapping the ones before with the same bytes, and their load ends at the
    // frame row's end, so nothing outside either row is touched.
    for (std::size_t n = 0; n * chunk < enlargement.bytes; ++n) {
        // With blocks of 6, the second chunk starts at byte 16, loads from value 2 and picks 0
        // twice, 1 and 2 six times each and 3 twice. The last chunk starts at byte 1904, inside
        // value 317; its load is held back to value 304, so its picks run from 13 to 15.
        const std::size_t at = std::min(n * chunk, enlargement.bytes - chunk);
        const std::size_t start = std::min(at / block, std::size_t{frameWidth} - chunk);
        enlargement.loads.push_back({at, start});
        auto& picks = enlargement.picks.emplace_back();
        for (std::size_t j = 0; j < chunk; ++j) {
            picks[j] = static_cast<std::uint8_t>((at + j) / block - start);
        }
    }
#endif
    return enlargement;
}

VideoGeometry VideoGeometryFor(int scale, bool squarePixels) {
    // Unless pixels are square, the 200 frame rows are stretched to 240, which makes 320 columns a
    // 4:3 picture.
    const int pictureRows = squarePixels ? static_cast<int>(frameHeight) : 240;
    // Zero asks for the largest whole scale at which both width and height stay within the limits.
    if (scale == 0) {
        scale = std::min(largestVideoWidth / static_cast<int>(frameWidth),
                         largestVideoHeight / pictureRows);
    }
    VideoGeometry geometry;
    geometry.width = static_cast<int>(frameWidth) * scale;
    geometry.height = pictureRows * scale;
    if (squarePixels) {
        geometry.scaleX = scale;
        geometry.scaleY = scale;
        return geometry;
    }
    // The stretched height is often no whole multiple of the frame's: at scale 6 a frame row
    // covers 7.2 picture rows. scaleY is therefore only the whole enlargement that RowSamples
    // assumes before it filters down or up to the final height.
    const PictureGeometry fitted =
        FitPicture(geometry.width, geometry.height, frameWidth, frameHeight, 0);
    geometry.scaleX = fitted.scaleX;
    geometry.scaleY = fitted.scaleY;
    return geometry;
}

std::vector<RowSample> RowSamples(const VideoGeometry& geometry) {
    // Picture row y's centre, y + 1/2, lies at texel (y + 1/2) * texels / height of the
    // enlarged frame; linear filtering mixes the two texels whose centres surround it. In units
    // of 1 / (2 * height) texel, clamped at the edges.
    const std::int64_t texels = std::int64_t{frameHeight} * geometry.scaleY;
    const std::int64_t height = geometry.height;
    std::vector<RowSample> samples(static_cast<std::size_t>(geometry.height));
    for (std::int64_t y = 0; y < height; ++y) {
        RowSample& sample = samples[static_cast<std::size_t>(y)];
        // With scaleY 8 and 1440 picture rows there are 1600 texels. Row 7 gives at = 15 * 1600 -
        // 1440 = 22560, which is texel 7 with weight 213; texel 8 belongs to the next frame row,
        // so frame rows 0 and 1 are mixed. With square pixels texels equals height, each weight is
        // 0 and every row is a plain copy.
        const std::int64_t at = (2 * y + 1) * texels - height;
        if (at <= 0) {
            continue;
        }
        const std::int64_t texel = at / (2 * height);
        const std::int64_t weight = ((at % (2 * height)) * 256 + height) / (2 * height);
        // The last texel has none below it to blend with. Stopping here also guarantees that a
        // sample with a weight has a frame row after its source, which the blends read without
        // checking.
        if (texel >= texels - 1) {
            sample.source = static_cast<int>(frameHeight) - 1;
            continue;
        }
        // A weight rounded up to 256 means the next texel alone, so it becomes that texel
        // unblended.
        const std::int64_t nextTexel = weight == 256 ? texel + 1 : texel;
        sample.source = static_cast<int>(nextTexel / geometry.scaleY);
        // Only a pair of texels from two frame rows blends into something new.
        if (weight != 256 && weight != 0 && (texel + 1) / geometry.scaleY != sample.source) {
            sample.weight = static_cast<int>(weight);
        }
    }
    return samples;
}

VideoPicture::VideoPicture(const Palette& palette, const VideoGeometry& shape,
                           const VideoColours& output)
    : geometry(shape), colours(output), rows(RowSamples(shape)) {
    for (std::size_t index = 0; index < palette.size(); ++index) {
        // The value 0x00RRGGBB lies in memory as blue, green, red, zero on a little-endian
        // machine, the byte order of BGR0.
        rgb[index] = std::uint32_t{palette[index].red} << 16 |
                     std::uint32_t{palette[index].green} << 8 | palette[index].blue;
        const auto yuv = Bt709Limited(palette[index]);
        lumaOf[index] = yuv[0];
        cbOf[index] = yuv[1];
        crOf[index] = yuv[2];
    }
    const std::size_t width = static_cast<std::size_t>(geometry.width);
    columns.resize(width);
    for (std::size_t x = 0; x < width; ++x) {
        columns[x] = static_cast<std::uint16_t>(x / static_cast<std::size_t>(geometry.scaleX));
    }
    if (colours.format == AV_PIX_FMT_BGR0) {
        rgbLines.resize(width * frameHeight);
    } else {
        chromaColumns.resize(width / 2);
        for (std::size_t x = 0; x < width / 2; ++x) {
            // The two frame columns under each chroma sample: at scaleX 3 the pairs are 0 and 0, 0
            // and 1, 1 and 1.
            chromaColumns[x] = {columns[2 * x], columns[2 * x + 1]};
        }
        frameLuma.resize(frameBytes);
        frameChroma[0].resize(frameBytes);
        frameChroma[1].resize(frameBytes);
        lumaLines.resize(width * frameHeight);
        chromaLines[0].resize(width / 2 * frameHeight);
        chromaLines[1].resize(width / 2 * frameHeight);
        // Luma is blended at the frame's width, which at scaleX 1 is more than width / 2.
        mixedRow.resize(std::max<std::size_t>(frameWidth, width / 2));
        lumaBlocks = BlockEnlargementFor(static_cast<std::size_t>(geometry.scaleX));
        // Chroma has half the columns, so blocks of 6 luma pixels become blocks of 3; an odd width
        // has no whole half and leaves this plan unused.
        if (geometry.scaleX % 2 == 0) {
            chromaBlocks = BlockEnlargementFor(static_cast<std::size_t>(geometry.scaleX / 2));
        }
    }
}

void VideoPicture::Make(FramePixels frame, AVFrame* picture) {
    if (colours.format == AV_PIX_FMT_BGR0) {
        MakeRgb(frame, picture);
    } else {
        MakeYuv(frame, picture);
    }
}

void VideoPicture::MakeRgb(FramePixels frame, AVFrame* picture) {
    const std::size_t width = static_cast<std::size_t>(geometry.width);
    for (std::uint32_t y = 0; y < frameHeight; ++y) {
        const std::uint8_t* row = frame.data() + std::size_t{y} * frameWidth;
        std::uint32_t* out = rgbLines.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = rgb[row[columns[x]]];
        }
    }
    for (int y = 0; y < geometry.height; ++y) {
        // Rows are linesize bytes apart, which may be more than the width because of padding.
        auto* target = reinterpret_cast<std::uint32_t*>(picture->data[0] +
                                                        std::ptrdiff_t{y} * picture->linesize[0]);
        const RowSample sample = rows[static_cast<std::size_t>(y)];
        const std::uint32_t* a = rgbLines.data() + static_cast<std::size_t>(sample.source) * width;
        if (sample.weight == 0) {
            std::memcpy(target, a, width * 4);
            continue;
        }
        const std::uint32_t* b = a + width;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t mixed = 0;
            // Blends blue, green and red separately so that no rounding carries into the
            // neighbouring channel; the unused top byte stays zero.
            for (int shift = 0; shift < 24; shift += 8) {
                mixed |= std::uint32_t{Mix(static_cast<std::uint8_t>(a[x] >> shift),
                                           static_cast<std::uint8_t>(b[x] >> shift), sample.weight)}
                         << shift;
            }
            target[x] = mixed;
        }
    }
}

namespace {

// The blends of whole rows, written for the compiler to vectorise: the rows never overlap.
WIDER_VECTORS void MixRows(std::uint8_t* __restrict target, const std::uint8_t* __restrict a,
                           const std::uint8_t* __restrict b, std::size_t count, int weight) {
    for (std::size_t x = 0; x < count; ++x) {
        target[x] = static_cast<std::uint8_t>((a[x] * (256 - weight) + b[x] * weight + 128) >> 8);
    }
}

WIDER_VECTORS void MeanOfRows(std::uint8_t* __restrict target, const std::uint8_t* __restrict a,
                              const std::uint8_t* __restrict c, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) {
        target[x] = static_cast<std::uint8_t>((a[x] + c[x] + 1) >> 1);
    }
}

// The mean of two blended rows: a and b mixed by the top weight, c and d by the bottom one.
WIDER_VECTORS void
MeanOfMixedRows(std::uint8_t* __restrict target, const std::uint8_t* __restrict a,
                const std::uint8_t* __restrict b, const std::uint8_t* __restrict c,
                const std::uint8_t* __restrict d, std::size_t count, int top, int bottom) {
    for (std::size_t x = 0; x < count; ++x) {
        // The four weights add up to 512, so one shift by 9 both blends and averages, rounding
        // once. For a = b = c = 100, d = 200, top 0 and bottom 128 the sum is 64000 and the result
        // 125, the mean of 100 and 150.
        const int sum = a[x] * (256 - top) + b[x] * top + c[x] * (256 - bottom) + d[x] * bottom;
        target[x] = static_cast<std::uint8_t>((sum + 256) >> 9);
    }
}

#if defined(VORNIX_BYTE_SHUFFLES)
__attribute__((target("ssse3"))) void EnlargeShuffled(const BlockEnlargement& enlargement,
                                                      const std::uint8_t* values,
                                                      std::uint8_t* out) {
    for (std::size_t n = 0; n < enlargement.loads.size(); ++n) {
        const BlockEnlargement::Load load = enlargement.loads[n];
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + load.start));
        const __m128i picks =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(enlargement.picks[n].data()));
        // Byte j of the result is the loaded byte numbered picks[j]. Each store writes a full 16
        // bytes, which the plan keeps inside the row.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + load.at), _mm_shuffle_epi8(bytes, picks));
    }
}
#endif

// frameWidth values into blocks of enlargement.block equal bytes at out.
void Enlarge(const BlockEnlargement& enlargement, const std::uint8_t* values, std::uint8_t* out) {
#if defined(VORNIX_BYTE_SHUFFLES)
    if (!enlargement.loads.empty()) {
        EnlargeShuffled(enlargement, values, out);
        return;
    }
#endif
    for (std::size_t at = 0; at < enlargement.bytes; ++at) {
        out[at] = values[at / enlargement.block];
    }
}

void LookUp(const std::uint8_t* indices, const std::array<std::uint8_t, 256>& table,
            std::uint8_t* out) {
    for (std::uint32_t x = 0; x < frameWidth; ++x) {
        out[x] = table[indices[x]];
    }
}

} // namespace

void VideoPicture::MakeYuv(FramePixels frame, AVFrame* picture) {
    const std::size_t width = static_cast<std::size_t>(geometry.width);
    const std::size_t half = width / 2;
    const std::size_t scale = static_cast<std::size_t>(geometry.scaleX);
    const std::array<std::uint8_t, 256>* chromaOf[2] = {&cbOf, &crOf};
    // Enlarging across only repeats bytes, so a blend of two rows is taken at the frame's width
    // and enlarged after: a sixth of the work at the default scale. Chroma is per pair of
    // columns, the mean of the two, which blocks of an even width keep whole: the same frame
    // pixel twice. Odd blocks split some pairs, and their chroma is blended enlarged.
    const bool wholePairs = scale % 2 == 0;
    // Every frame row is looked up and enlarged once, before any picture row is built, as several
    // picture rows share it. The narrow rows are kept too, as input for the blends.
    for (std::uint32_t y = 0; y < frameHeight; ++y) {
        const std::uint8_t* row = frame.data() + std::size_t{y} * frameWidth;
        std::uint8_t* luma = frameLuma.data() + std::size_t{y} * frameWidth;
        LookUp(row, lumaOf, luma);
        Enlarge(lumaBlocks, luma, lumaLines.data() + y * width);
        for (int plane = 0; plane < 2; ++plane) {
            std::uint8_t* enlarged = chromaLines[plane].data() + y * half;
            if (wholePairs) {
                std::uint8_t* chroma = frameChroma[plane].data() + std::size_t{y} * frameWidth;
                LookUp(row, *chromaOf[plane], chroma);
                Enlarge(chromaBlocks, chroma, enlarged);
                continue;
            }
            const auto& table = *chromaOf[plane];
            for (std::size_t x = 0; x < half; ++x) {
                const std::uint8_t left = row[chromaColumns[x].left];
                const std::uint8_t right = row[chromaColumns[x].right];
                enlarged[x] = static_cast<std::uint8_t>((table[left] + table[right] + 1) >> 1);
            }
        }
    }
    for (int y = 0; y < geometry.height; ++y) {
        std::uint8_t* target = picture->data[0] + std::ptrdiff_t{y} * picture->linesize[0];
        const RowSample sample = rows[static_cast<std::size_t>(y)];
        const auto source = static_cast<std::size_t>(sample.source);
        if (sample.weight == 0) {
            // Unblended rows, the common case at larger scales, cost only this copy of a line that
            // is already enlarged.
            std::memcpy(target, lumaLines.data() + source * width, width);
            continue;
        }
        const std::uint8_t* a = frameLuma.data() + source * frameWidth;
        MixRows(mixedRow.data(), a, a + frameWidth, frameWidth, sample.weight);
        Enlarge(lumaBlocks, mixedRow.data(), target);
    }
    // Each chroma row is the mean of the two picture rows it covers.
    const std::size_t count = wholePairs ? frameWidth : half;
    for (int y = 0; y < geometry.height / 2; ++y) {
        const RowSample top = rows[static_cast<std::size_t>(2 * y)];
        const RowSample bottom = rows[static_cast<std::size_t>(2 * y + 1)];
        for (int plane = 0; plane < 2; ++plane) {
            std::uint8_t* target =
                picture->data[1 + plane] + std::ptrdiff_t{y} * picture->linesize[1 + plane];
            const bool blended = top.weight != 0 || bottom.weight != 0;
            // Both picture rows show the same frame row, so their mean is that row, already
            // enlarged in chromaLines.
            if (!blended && top.source == bottom.source) {
                std::memcpy(target,
                            chromaLines[plane].data() + static_cast<std::size_t>(top.source) * half,
                            half);
                continue;
            }
            // With whole pairs the sources are rows at the frame's width and the result passes
            // through mixedRow to be enlarged; otherwise they are already half the picture's width
            // and the result goes straight into the picture.
            const std::uint8_t* lines =
                wholePairs ? frameChroma[plane].data() : chromaLines[plane].data();
            const std::uint8_t* a = lines + static_cast<std::size_t>(top.source) * count;
            const std::uint8_t* c = lines + static_cast<std::size_t>(bottom.source) * count;
            std::uint8_t* out = wholePairs ? mixedRow.data() : target;
            if (!blended) {
                MeanOfRows(out, a, c, count);
            } else {
                // A row with weight 0 may be the frame's last, with nothing after it to read.
                // Pointing at the same row again keeps the read in bounds and changes nothing, as
                // its share is zero.
                const std::uint8_t* b = top.weight == 0 ? a : a + count;
                const std::uint8_t* d = bottom.weight == 0 ? c : c + count;
                MeanOfMixedRows(out, a, b, c, d, count, top.weight, bottom.weight);
            }
            if (wholePairs) {
                Enlarge(chromaBlocks, mixedRow.data(), target);
            }
        }
    }
}
