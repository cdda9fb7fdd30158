// The converters and the two loaders, on hand-made bitmaps and on damaged resources.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "assets/bitmap_converter.h"
#include "assets/resources.h"
#include "display/memory/memory_surface.h"
#include "test_bitmaps.h"

namespace {

// The pointer carries no length, so n must be the width times the height that the converter was
// given.
std::vector<std::uint8_t> Pixels(const std::unique_ptr<std::uint8_t[]>& buffer, std::size_t n) {
    return {buffer.get(), buffer.get() + n};
}

TEST(ExpandMono, SetBitsTakeTheOneIndexMostSignificantBitFirst) {
    const BitmapConverter converter;
    // 0xA0 is 1010 0000, so pixels 0 and 2 are set. The lowest bit of the fourth byte is pixel 31,
    // the right end of the row.
    const std::array<std::uint8_t, 4> bits{0xA0, 0x00, 0x00, 0x01};
    const auto out = converter.ExpandMono(bits, 32, 1, 0, 3);
    // Stops the test on a null buffer, which Pixels would otherwise read from.
    ASSERT_TRUE(out);
    const std::vector<std::uint8_t> pixels = Pixels(out, 32);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 8),
              (std::vector<std::uint8_t>{3, 0, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pixels[31], 3);
    EXPECT_EQ(converter.ExpandMono(bits, 32, 1, 7, 3)[1], 7) << "clear bits take the zero index";
}

TEST(ExpandNibbles, HighNibbleIsLeftAndZeroTakesTheZeroIndex) {
    const BitmapConverter converter;
    // The last two arguments are the base and the zero index. The left nibble 7 gives 10 + 7 = 17,
    // and with base 3 it gives 10; the right nibble 0 takes the zero index as it is, without the
    // base.
    const std::array<std::uint8_t, 1> bits{0x70};
    EXPECT_EQ(Pixels(converter.ExpandNibbles(bits, 2, 1, 10, 0), 2),
              (std::vector<std::uint8_t>{17, 0}));
    EXPECT_EQ(Pixels(converter.ExpandNibbles(bits, 2, 1, 3, 0), 2),
              (std::vector<std::uint8_t>{10, 0}));
    // With base 3 and zero index 9, the left nibble 0 becomes 9, not 3, and the right one becomes
    // 15 + 3 = 18.
    const std::array<std::uint8_t, 1> low{0x0F};
    EXPECT_EQ(Pixels(converter.ExpandNibbles(low, 2, 1, 3, 9), 2),
              (std::vector<std::uint8_t>{9, 18}));
}

TEST(Expand, FirstStoredRowBecomesTheLastOutputRow) {
    const BitmapConverter converter;
    // Three stored rows of 32 pixels; only the first stored row has its first pixel set.
    std::vector<std::uint8_t> mono(12, 0);
    // A row of 32 pixels takes four bytes, so this bit is in stored row 0. That row comes out as
    // row 2, which starts at pixel 2 * 32 = 64.
    mono[0] = 0x80;
    const std::vector<std::uint8_t> monoOut = Pixels(converter.ExpandMono(mono, 32, 3, 0, 1), 96);
    EXPECT_EQ(monoOut[64], 1);
    EXPECT_EQ(monoOut[0], 0);

    std::vector<std::uint8_t> nibbles(3, 0);
    // One byte holds a whole row here. With base 10 the stored rows 0x50, 0x00 and 0x06 become
    // {15, 0}, {0, 0} and {0, 16}, and the output lists them from the last to the first.
    nibbles[0] = 0x50; // first stored row of three 2-pixel rows
    nibbles[2] = 0x06; // last stored row
    EXPECT_EQ(Pixels(converter.ExpandNibbles(nibbles, 2, 3, 10, 0), 6),
              (std::vector<std::uint8_t>{0, 16, 0, 0, 15, 0}));
}

TEST(Expand, BitsShorterThanTheRowsGiveNothing) {
    const BitmapConverter converter;
    // Both calls need eight bytes, two rows of four, so seven is one short. The converters answer
    // with a null buffer instead of a partly filled one.
    const std::array<std::uint8_t, 7> bits{};
    EXPECT_FALSE(converter.ExpandMono(bits, 32, 2, 0, 1));
    EXPECT_FALSE(converter.ExpandNibbles(bits, 8, 2, 0, 0));
}

// Loads a hand-made resource 200 through the real lookup.
class LoaderTest : public testing::Test {
protected:
    // Runs while bytes_ and table_ are still alive, so the embedded table is back before the bytes
    // behind the hand-made entry go away.
    void TearDown() override { RestoreBitmapResourceTable(); }

    void Install(const std::vector<std::uint8_t>& dib) {
        // The fixture owns the bytes because the table entry only refers to them. A second Install
        // frees the previous bytes, so nothing may be loaded until the new table is set below.
        bytes_ = std::make_unique<ExactBytes>(dib);
        table_ = {BitmapResource{200, bytes_->Span()}};
        SetBitmapResourceTable(table_);
    }

    std::unique_ptr<ExactBytes> bytes_;
    std::array<BitmapResource, 1> table_{};
};

// Two stored rows of 32 pixels: the bottom row has its leftmost pixel set, the top row its
// rightmost one.
const std::vector<std::uint8_t> monoBits{0x80, 0, 0, 0, 0, 0, 0, 0x01};

TEST_F(LoaderTest, MonoBitmapReachesTheSurfaceTopDownAndHonoursThePitch) {
    Install(MakeDib({}, 2, monoBits));
    IndexedSurface surface;
    // A pitch of 40 leaves eight spare bytes after each row of 32, and the two rows together take
    // the 80 bytes filled next.
    ASSERT_EQ(CreateMemorySurface(surface, 32, 2, 40), statusOk);
    // A fill value that is neither 0 nor 18 tells a written zero pixel from a byte that was never
    // touched.
    std::fill(surface.pixels, surface.pixels + 80, std::uint8_t{0xEE});

    EXPECT_EQ(BitmapConverter{}.LoadMonoBitmap(surface, 200, 18), statusOk);
    // The second stored row ends in 0x01 and lands on top, so its set pixel is at the right end of
    // row 0. The first stored row, 0x80, lands below with its pixel at the left.
    EXPECT_EQ(surface.Row(0)[31], 18);
    EXPECT_EQ(surface.Row(0)[0], 0);
    EXPECT_EQ(surface.Row(1)[0], 18);
    EXPECT_EQ(surface.Row(1)[1], 0);
    EXPECT_EQ(surface.Row(0)[32], 0xEE) << "bytes past the width belong to the pitch";
    EXPECT_EQ(surface.Row(1)[39], 0xEE);
}

TEST_F(LoaderTest, NibbleBitmapUsesBaseAndZeroIndex) {
    DibFields fields;
    fields.width = 8;
    fields.height = 1;
    fields.bitCount = 4;
    // The nibbles are 1, 2, 7, 0, 0, 0, 0 and 15. With base 10 the others move up by ten, to 11,
    // 12, 17 and 25, while the zeros take index 0.
    Install(MakeDib(fields, 16, {0x12, 0x70, 0x00, 0x0F}));
    IndexedSurface surface;
    ASSERT_EQ(CreateMemorySurface(surface, 8, 1), statusOk);
    EXPECT_EQ(BitmapConverter{}.LoadNibbleBitmap(surface, 200, 10, 0), statusOk);
    EXPECT_EQ(std::vector<std::uint8_t>(surface.pixels, surface.pixels + 8),
              (std::vector<std::uint8_t>{11, 12, 17, 0, 0, 0, 0, 25}));
}

TEST_F(LoaderTest, FailedCopyOnlyWritesTheDebugString) {
    Install(MakeDib({}, 2, monoBits));
    // This surface was never created, so the resource is read and converted well and only the last
    // step, the copy, goes wrong. That failure is reported as text while the status stays
    // statusOk, unlike a damaged resource, which gives statusFail.
    IndexedSurface missing;
    testing::internal::CaptureStderr();
    const Status status = BitmapConverter{}.LoadMonoBitmap(missing, 200, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ddcopybitmap failed\n");
    EXPECT_EQ(status, statusOk);
}

struct Damage {
    const char* what;
    std::vector<std::uint8_t> dib;
};

// Takes its own copy, so the whole bitmap can be cut again for the next case.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> dib, std::size_t size) {
    dib.resize(size);
    return dib;
}

std::vector<Damage> MonoDamages() {
    const DibFields good;
    // 40 bytes of header, two colours of four bytes and eight bytes of bits make 56. The cuts
    // below follow from that: 39 ends inside the header, 44 after the first colour, 48 just before
    // the bits and 55 inside the last row.
    const std::vector<std::uint8_t> whole = MakeDib(good, 2, monoBits);
    // Each case starts again from the good fields and changes what its label says, so a failure
    // points at one rule. The table size is a parameter because a count of three colours needs
    // three entries present; otherwise the short table could be what fails.
    auto with = [&](auto change, std::size_t table = 2) {
        DibFields fields = good;
        change(fields);
        return MakeDib(fields, table, monoBits);
    };
    return {
        {"no resource", {}},
        {"header cut short", Truncated(whole, 39)},
        {"bits one byte short", Truncated(whole, whole.size() - 1)},
        {"bits missing", Truncated(whole, 48)},
        {"colour table cut short", Truncated(whole, 44)},
        {"header size past the end", with([](DibFields& f) { f.headerSize = 4000; })},
        {"header size huge", with([](DibFields& f) { f.headerSize = 0xFFFFFFF0u; })},
        {"header size below 40", with([](DibFields& f) { f.headerSize = 12; })},
        {"four bits per pixel", with([](DibFields& f) { f.bitCount = 4; })},
        {"eight bits per pixel", with([](DibFields& f) { f.bitCount = 8; })},
        {"two planes", with([](DibFields& f) { f.planes = 2; })},
        {"compressed", with([](DibFields& f) { f.compression = 1; })},
        {"top-down", with([](DibFields& f) { f.height = -2; })},
        {"no rows", with([](DibFields& f) { f.height = 0; })},
        {"no columns", with([](DibFields& f) { f.width = 0; })},
        {"negative width", with([](DibFields& f) { f.width = -32; })},
        {"narrower than the surface", with([](DibFields& f) { f.width = 24; })},
        {"wider than the surface", with([](DibFields& f) { f.width = 64; })},
        {"taller than the surface", with([](DibFields& f) { f.height = 3; })},
        {"huge size", with([](DibFields& f) {
             // The largest multiple of 32 that a signed 32-bit width can hold. The rows would need
             // about 2^59 bytes, so a size worked out in 32 bits would wrap and could seem to fit.
             f.width = 0x7FFFFFE0;
             f.height = 0x7FFFFFFF;
         })},
        {"more colours than the depth has", with([](DibFields& f) { f.usedColours = 3; }, 3)},
        {"colour count past the end", with([](DibFields& f) { f.usedColours = 0x40000000; })},
    };
}

TEST_F(LoaderTest, DamagedMonoResourcesFailWithoutReadingPastTheData) {
    for (const Damage& damage : MonoDamages()) {
        SCOPED_TRACE(damage.what);
        Install(damage.dib);
        IndexedSurface surface;
        ASSERT_EQ(CreateMemorySurface(surface, 32, 2), statusOk);
        EXPECT_EQ(BitmapConverter{}.LoadMonoBitmap(surface, 200, 5), statusFail);
        // The set bits would have written index 5, so 64 zeros show that none of them reached the
        // surface before the failure.
        EXPECT_EQ(std::count(surface.pixels, surface.pixels + 64, 0), 64)
            << "a failed load leaves the surface as it was";
    }
}

TEST_F(LoaderTest, DamagedNibbleResourcesFail) {
    DibFields good;
    good.width = 8;
    good.height = 2;
    good.bitCount = 4;
    // Eight pixels of four bits make rows of four bytes, so two rows fill these eight bytes
    // exactly.
    const std::vector<std::uint8_t> bits(8, 0x11);
    const std::vector<std::uint8_t> whole = MakeDib(good, 16, bits);
    DibFields mono = good;
    mono.bitCount = 1;
    DibFields padded = good;
    padded.width = 6; // rows of 3 bytes need padding the converter does not skip
    DibFields manyColours = good;
    // The table is built with all 17 entries, so it is the limit of 16 colours for four bits that
    // is broken, not the length of the data.
    manyColours.usedColours = 17;
    const std::vector<Damage> damages{
        {"one bit per pixel", MakeDib(mono, 2, bits)},
        {"bits one byte short", Truncated(whole, whole.size() - 1)},
        {"colour table cut short", Truncated(whole, 40 + 60)},
        {"rows that need padding", MakeDib(padded, 16, bits)},
        {"more colours than the depth has", MakeDib(manyColours, 17, bits)},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        Install(damage.dib);
        IndexedSurface surface;
        ASSERT_EQ(CreateMemorySurface(surface, static_cast<std::uint32_t>(good.width), 2),
                  statusOk);
        EXPECT_EQ(BitmapConverter{}.LoadNibbleBitmap(surface, 200, 3, 0), statusFail);
    }
    // The control case: the same bytes without damage must load, or the failures above would prove
    // nothing about the damage.
    Install(whole);
    IndexedSurface surface;
    ASSERT_EQ(CreateMemorySurface(surface, 8, 2), statusOk);
    EXPECT_EQ(BitmapConverter{}.LoadNibbleBitmap(surface, 200, 3, 0), statusOk)
        << "the undamaged original loads";
}

} // namespace
