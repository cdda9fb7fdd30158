/*
 * Enlarges a frame of palette indices to 32-bit pixels, as if its pixels were first repeated a
 * whole number of times and the result then stretched with linear filtering. SampleAt turns an
 * output position into a frame position and a weight; Configure works these out for rows and
 * columns, and Scale reuses them for each frame, so Configure has to come first. Within Scale,
 * Line widens one frame row and keeps two such lines, from which CopyRow or BlendRows makes an
 * output row. ScalePictureReference reaches the picture pixel by pixel, without the stored plan or
 * the cached lines.
 */
#include "display/native/picture_scaler.h"

#include <algorithm>
#include <cstring>

// SSE2 is part of every x86-64 processor; elsewhere (and in the test build of the portable code)
// the plain loops below do the same work.
#if defined(__SSE2__) && !defined(VORNIX_PORTABLE_PIXELS)
#define VORNIX_SSE2_PIXELS 1
#include <emmintrin.h>
#endif

// The frame pixel for an output position, and how much of the next one to mix in, in 256ths. For
// 320 pixels at scale 1 stretched to 640, position 1 gives at = 3 * 320 - 640 = 320 of a unit of
// 1280, so texel 0 with weight 64: three quarters of pixel 0 and one quarter of pixel 1. A weight
// other than 0 is returned only when source + 1 is still inside the frame, and callers read that
// neighbour without checking.
LinearSample SampleAt(int position, int outputSize, int frameSize, int scale) {
    // 64 bits, as the products below multiply this by twice the position and by 256.
    const std::int64_t texels = std::int64_t{frameSize} * scale;
    // In units of 1 / (2 * outputSize) texel: the centre of output pixel position, less half a
    // texel, since texel i's centre is at i + 0.5.
    const std::int64_t unit = 2 * std::int64_t{outputSize};
    const std::int64_t at = (2 * std::int64_t{position} + 1) * texels - outputSize;
    // Left of the first texel's centre there is nothing to blend with, so the edge pixel is
    // repeated.
    if (at <= 0) {
        return {0, 0};
    }
    std::int64_t texel = at / unit;
    // Adding outputSize, half of unit, rounds to the nearest 256th, so the weight can come out as
    // 256.
    const std::int64_t weight = ((at % unit) * 256 + outputSize) / unit;
    // At or past the last texel's centre: the last pixel alone, which keeps source + 1 within the
    // frame.
    if (texel >= texels - 1) {
        return {frameSize - 1, 0};
    }
    const int first = static_cast<int>(texel / scale);
    // Rounded up to a whole texel: it is the next texel unblended. The test above has left at
    // least one more, so the step stays in range.
    if (weight == 256) {
        ++texel;
        return {static_cast<int>(texel / scale), 0};
    }
    // Two texels repeated from the same frame pixel have the same colour, so no blend is needed.
    // With 320 pixels at scale 2 stretched to 960, position 1 falls halfway between texels 0 and
    // 1, both from pixel 0, and is a plain copy; position 2 falls between texels 1 and 2 and
    // blends pixels 0 and 1 with weight 43.
    if (weight == 0 || (texel + 1) / scale == first) {
        return {first, 0};
    }
    return {first, static_cast<int>(weight)};
}

// Mixes all four bytes, whatever their order in the pixel, rounding to nearest; weight runs from 0
// (a alone) to 256 (b alone). Bytes 0 and 255 at weight 64 give (255 * 64 + 128) >> 8 = 64.
std::uint32_t BlendPixels(std::uint32_t a, std::uint32_t b, int weight) {
    // Two bytes at a time in 16-bit lanes: 255 * 256 + 128 never reaches the next lane.
    const std::uint32_t keep = 256 - static_cast<std::uint32_t>(weight);
    const std::uint32_t take = static_cast<std::uint32_t>(weight);
    const std::uint32_t even =
        (((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * take + 0x00800080u) >> 8) & 0x00ff00ffu;
    // The odd bytes were shifted down by 8 before multiplying, and their results belong 8 bits up,
    // so the two shifts cancel and the mask alone drops the fractions.
    const std::uint32_t odd =
        ((((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * take + 0x00800080u)) &
        0xff00ff00u;
    return even | odd;
}

namespace {

// Writes all eight pixels whatever the number wanted, which spares a loop of varying length; the
// caller needs that much room at target.
void FillEight(std::uint32_t* target, std::uint32_t pixel) {
#if defined(VORNIX_SSE2_PIXELS)
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4), four);
#else
    std::fill_n(target, 8, pixel);
#endif
}

// blended[x] = the blend of pixels[x] and pixels[x + 1] by weights[4x], for x < count; pixels has
// count + 1 entries.
void BlendNeighbours(const std::uint32_t* pixels, const std::uint16_t* weights, std::size_t count,
                     std::uint32_t* blended) {
    std::size_t x = 0;
#if defined(VORNIX_SSE2_PIXELS)
    const __m128i zero = _mm_setzero_si128();
    // A weight of 0 leaves 256 for the first pixel, and (a * 256 + 128) >> 8 is a again, so
    // columns without a blend pass through unchanged.
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i half = _mm_set1_epi16(128);
    // The low 16 bits of the products are enough: the two weights add up to 256, so the sum is at
    // most 255 * 256 + 128 = 65408.
    auto mix = [&](__m128i a, __m128i b, const std::uint16_t* lanes) {
        const __m128i take = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes));
        const __m128i keep = _mm_sub_epi16(whole, take);
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), half),
            8);
    };
    // The load of b reaches pixels[x + 4], at most pixels[count], the extra entry at the end.
    for (; x + 4 <= count; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 1));
        // Each half holds two pixels widened to eight 16-bit lanes. That is why a weight is stored
        // four times per pixel, and why the high half starts eight weights further on.
        const __m128i low =
            mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), weights + 4 * x);
        const __m128i high =
            mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), weights + 4 * x + 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blended + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < count; ++x) {
        blended[x] = BlendPixels(pixels[x], pixels[x + 1], weights[4 * x]);
    }
}

// Copies with stores that go past the cache, so the target's old contents need not be read in
// first. Such stores are weakly ordered; Scale fences them once after its last row.
void CopyRow(std::uint32_t* target, const std::uint32_t* source, std::size_t count) {
#if defined(VORNIX_SSE2_PIXELS)
    // The streaming stores need a target aligned to 16 bytes, so single pixels are copied until it
    // is. The source keeps whatever alignment it has and is loaded unaligned.
    while (count > 0 && (reinterpret_cast<std::uintptr_t>(target) & 15) != 0) {
        *target++ = *source++;
        --count;
    }
    // Sixteen pixels are 64 bytes, a whole cache line on x86 processors.
    for (; count >= 16; count -= 16, target += 16, source += 16) {
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4));
        const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 8));
        const __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 12));
        _mm_stream_si128(reinterpret_cast<__m128i*>(target), p0);
        _mm_stream_si128(reinterpret_cast<__m128i*>(target + 4), p1);
        _mm_stream_si128(reinterpret_cast<__m128i*>(target + 8), p2);
        _mm_stream_si128(reinterpret_cast<__m128i*>(target + 12), p3);
    }
    for (; count >= 4; count -= 4, target += 4, source += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(target),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
    }
#endif
    // The up to three pixels left over, or the whole row in the plain build.
    std::memcpy(target, source, count * sizeof *target);
}

// Blends two widened lines into an output row, with one weight for the whole row and the same
// rounding as BlendPixels, so the single pixels at either end match the middle.
void BlendRows(std::uint32_t* target, const std::uint32_t* upper, const std::uint32_t* lower,
               int weight, std::size_t count) {
#if defined(VORNIX_SSE2_PIXELS)
    while (count > 0 && (reinterpret_cast<std::uintptr_t>(target) & 15) != 0) {
        *target++ = BlendPixels(*upper++, *lower++, weight);
        --count;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i half = _mm_set1_epi16(128);
    auto mix = [&](__m128i a, __m128i b) {
        // The sums stay below 65536, so 16-bit lanes hold them unsigned.
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), half),
            8);
    };
    for (; count >= 4; count -= 4, target += 4, upper += 4, lower += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
        const __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_stream_si128(reinterpret_cast<__m128i*>(target), _mm_packus_epi16(low, high));
    }
#endif
    for (std::size_t x = 0; x < count; ++x) {
        target[x] = BlendPixels(upper[x], lower[x], weight);
    }
}

} // namespace

// Plans how a frame row becomes an output line, in two forms. frameColumns_ gives each frame
// column some copies followed by at most one blend with its right neighbour, which Line can write
// without branching; columns_ is a list of runs that fits any stretch. For 320 pixels at scale 5
// to 1440, column 0 gets four copies and a blend of weight 128. At scale 2 to 960, positions 2 and
// 3 both blend columns 0 and 1, so only the runs will do.
void PictureScaler::ConfigureColumns() {
    columns_.clear();
    frameColumns_.assign(static_cast<std::size_t>(picture_.frameWidth), FrameColumn{0, 0, 0});
    bool byFrameColumn = true;
    for (int x = 0; x < picture_.width; ++x) {
        const LinearSample sample =
            SampleAt(x, picture_.width, picture_.frameWidth, picture_.scaleX);
        FrameColumn& column = frameColumns_[static_cast<std::size_t>(sample.source)];
        // A copy fits only before the column's blend, since Line writes the copies first, and only
        // up to the number written in one go.
        if (sample.weight == 0) {
            byFrameColumn = byFrameColumn && column.blends == 0 && column.copies < maxCopies;
            ++column.copies;
        } else {
            byFrameColumn = byFrameColumn && column.blends == 0;
            column.blends = 1;
            column.weight = static_cast<std::uint16_t>(sample.weight);
        }
        // Neighbouring copies of one frame pixel join into a run; a blend stands as an entry of
        // its own.
        if (sample.weight == 0 && !columns_.empty() && columns_.back().weight == 0 &&
            columns_.back().source == sample.source) {
            ++columns_.back().count;
            continue;
        }
        columns_.push_back({static_cast<std::uint16_t>(sample.source),
                            static_cast<std::uint16_t>(sample.weight), 1});
    }
    // Left empty, frameColumns_ tells Line to go by the runs instead.
    if (!byFrameColumn) {
        frameColumns_.clear();
    }
    // One weight for each of a pixel's four bytes, as BlendNeighbours loads them. Columns without
    // a blend keep weight 0.
    weightLanes_.assign(frameColumns_.size() * 4, 0);
    for (std::size_t x = 0; x < frameColumns_.size(); ++x) {
        std::fill_n(weightLanes_.begin() + static_cast<std::ptrdiff_t>(4 * x), 4,
                    frameColumns_[x].weight);
    }
    blended_.assign(frameColumns_.size(), 0);
}

// Does nothing when the picture is the one already planned, so it costs little to call again;
// empty rows_ means that no plan has been made yet.
void PictureScaler::Configure(const ScaledPicture& picture) {
    if (picture == picture_ && !rows_.empty()) {
        return;
    }
    // Stored first, because ConfigureColumns reads its sizes from picture_.
    picture_ = picture;
    ConfigureColumns();
    rows_.resize(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        rows_[static_cast<std::size_t>(y)] =
            SampleAt(y, picture.height, picture.frameHeight, picture.scaleY);
    }
    // One pixel more than the frame row, so a blend at the last column reads a real pixel.
    framePixels_.assign(static_cast<std::size_t>(picture.frameWidth) + 1, 0);
    // Room after each line for the copies and the blend a frame column writes in one go.
    lineStride_ = (static_cast<std::size_t>(picture.width) + maxCopies + 1 + 15) & ~std::size_t{15};
    // Two lines, one for even and one for odd frame rows.
    lines_.assign(2 * lineStride_, 0);
    // -1 matches no row, so lines made for the former size are not taken for current ones.
    cachedRow_[0] = cachedRow_[1] = -1;
}

// Frame row `row` widened to the output's width, made only if it is not already held. The row's
// lowest bit picks the line, so rows n and n + 1 never displace each other, and Scale can hold
// both while blending. The pointer is good until another row of the same parity is asked for.
const std::uint32_t* PictureScaler::Line(int row, const std::uint8_t* frame, std::size_t framePitch,
                                         const PaletteLookup& lookup) {
    std::uint32_t* line = lines_.data() + static_cast<std::size_t>(row & 1) * lineStride_;
    if (cachedRow_[row & 1] == row) {
        return line;
    }
    cachedRow_[row & 1] = row;
    const auto frameWidth = static_cast<std::size_t>(picture_.frameWidth);
    lookup.LookUpRow(frame + static_cast<std::size_t>(row) * framePitch, frameWidth,
                     framePixels_.data());
    // Repeats the last pixel for BlendNeighbours, which reads a right neighbour for the last
    // column too, though SampleAt gives that column no weight.
    framePixels_[frameWidth] = framePixels_[frameWidth - 1];
    std::uint32_t* out = line;
    if (!frameColumns_.empty()) {
        BlendNeighbours(framePixels_.data(), weightLanes_.data(), frameWidth, blended_.data());
        const std::uint32_t* __restrict pixels = framePixels_.data();
        const std::uint32_t* __restrict blends = blended_.data();
        const FrameColumn* __restrict columns = frameColumns_.data();
        for (std::size_t x = 0; x < frameWidth; ++x) {
            // All eight copies are written, and the blend even where there is none: what is
            // past this column's share is written over by the next column.
            FillEight(out, pixels[x]);
            // With four copies and a blend, the eight pixels go to 0 to 7, the blend lands on 4,
            // and the next column starts at 5. With no blend, out stays put and the next column
            // covers the unused one.
            out += columns[x].copies;
            *out = blends[x];
            out += columns[x].blends;
        }
        return line;
    }
    // The general way, for stretches where a frame column has several blends or too many copies.
    for (const ColumnRun& run : columns_) {
        if (run.weight == 0) {
            out = std::fill_n(out, run.count, framePixels_[run.source]);
        } else {
            *out++ =
                BlendPixels(framePixels_[run.source], framePixels_[run.source + 1u], run.weight);
        }
    }
    return line;
}

namespace {

// At these sizes SampleAt gives position p as source p with weight 0 in both directions, so
// looking the rows up directly yields the same picture.
bool IsFrameItself(const ScaledPicture& picture) {
    return picture.scaleX == 1 && picture.scaleY == 1 && picture.width == picture.frameWidth &&
           picture.height == picture.frameHeight;
}

} // namespace

// Goes down the output rows, whose source rows never decrease, so a widened line serves all the
// output rows that need it before it is replaced. Rows start targetPitch bytes apart, and only the
// picture's width is written in each.
void PictureScaler::Scale(const std::uint8_t* frame, std::size_t framePitch,
                          const PaletteLookup& lookup, std::uint8_t* target,
                          std::size_t targetPitch) {
    // A new frame: nothing cached belongs to it.
    cachedRow_[0] = cachedRow_[1] = -1;
    const auto width = static_cast<std::size_t>(picture_.width);
    if (IsFrameItself(picture_)) {
        // Nothing to enlarge or blend (the web's canvas): each row is looked up into place.
        for (std::size_t y = 0; y < static_cast<std::size_t>(picture_.height); ++y) {
            lookup.LookUpRow(frame + y * framePitch, width,
                             reinterpret_cast<std::uint32_t*>(target + y * targetPitch));
        }
        return;
    }
    for (std::size_t y = 0; y < rows_.size(); ++y) {
        const LinearSample& sample = rows_[y];
        auto* row = reinterpret_cast<std::uint32_t*>(target + y * targetPitch);
        const std::uint32_t* upper = Line(sample.source, frame, framePitch, lookup);
        if (sample.weight == 0) {
            CopyRow(row, upper, width);
        } else {
            // Asking for the next row leaves upper intact, as it has the other parity. The row
            // exists, since SampleAt gives the last one no weight.
            BlendRows(row, upper, Line(sample.source + 1, frame, framePitch, lookup), sample.weight,
                      width);
        }
    }
#if defined(VORNIX_SSE2_PIXELS)
    // Non-temporal stores are weakly ordered: they are made visible before the picture is
    // handed over.
    _mm_sfence();
#endif
}

namespace {

// The sum of BlendPixels worked out one byte at a time, with the same 128 for rounding, so both
// give the same bytes.
std::uint32_t BlendEachByte(std::uint32_t a, std::uint32_t b, int weight) {
    std::uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t x = (a >> shift) & 0xff;
        const std::uint32_t y = (b >> shift) & 0xff;
        const std::uint32_t byte = (x * static_cast<std::uint32_t>(256 - weight) +
                                    y * static_cast<std::uint32_t>(weight) + 128) /
                                   256;
        mixed |= byte << shift;
    }
    return mixed;
}

} // namespace

// Works out both samples afresh for each output pixel. It keeps the order and rounding of Scale,
// since blending down before across, or rounding only once, could change a byte by one.
void ScalePictureReference(const ScaledPicture& picture, const std::uint8_t* frame,
                           std::size_t framePitch, const PixelTable& table, std::uint8_t* target,
                           std::size_t targetPitch) {
    auto pixel = [&](int x, int y) {
        return table[frame[static_cast<std::size_t>(y) * framePitch + static_cast<std::size_t>(x)]];
    };
    // Across first, then down, each step rounded to whole bytes.
    auto across = [&](const LinearSample& column, int y) {
        // The right neighbour is read only when it has a weight; at the last column it would lie
        // outside the frame row.
        if (column.weight == 0) {
            return pixel(column.source, y);
        }
        return BlendEachByte(pixel(column.source, y), pixel(column.source + 1, y), column.weight);
    };
    for (int y = 0; y < picture.height; ++y) {
        const LinearSample row = SampleAt(y, picture.height, picture.frameHeight, picture.scaleY);
        auto* out =
            reinterpret_cast<std::uint32_t*>(target + static_cast<std::size_t>(y) * targetPitch);
        for (int x = 0; x < picture.width; ++x) {
            const LinearSample column =
                SampleAt(x, picture.width, picture.frameWidth, picture.scaleX);
            const std::uint32_t upper = across(column, row.source);
            out[x] = row.weight == 0
                         ? upper
                         : BlendEachByte(upper, across(column, row.source + 1), row.weight);
        }
    }
}
