// The demo rendered through DirectDraw and GDI gives, frame for frame, the pictures that
// vornix-capture renders on memory surfaces: frame N is backBuffer after the N-th RenderFrame,
// and each frame is flipped onto the screen as the program does. The reference frames come from
// the native build's vornix-capture (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "demo/letter_path.h"
#include "demo/render_frame.h"
#include "directdraw_session.h"
#include "display/surface_set.h"
#include "display/win32/directdraw_display.h"
#include "display/win32/directdraw_surface.h"

namespace {

constexpr std::size_t frameBytes = 320 * 200;

TEST(FrameSequence, DirectDrawFramesEqualTheCapturedFrames) {
    std::FILE* reference = std::fopen(REFERENCE_FRAMES, "rb");
    ASSERT_NE(reference, nullptr) << REFERENCE_FRAMES;
    OpenDirectDrawSession();
    BuildPathTables();

    std::vector<std::uint8_t> expected(frameBytes);
    std::vector<std::uint8_t> shown;
    int differing = 0;
    int firstDiffering = 0;
    std::map<int, int> pixelsByIndex; // palette index expected where the frames differ
    int frame = 0;
    while (std::fread(expected.data(), 1, frameBytes, reference) == frameBytes) {
        ++frame;
        RenderFrame();
        ASSERT_EQ(ReadSurfacePixels(backBuffer, shown), DD_OK) << "frame " << frame;
        if (shown != expected) {
            if (differing++ == 0) {
                firstDiffering = frame;
                std::FILE* dump = std::fopen("first-differing-frame.raw", "wb");
                std::fwrite(shown.data(), 1, shown.size(), dump);
                std::fclose(dump);
            }
            for (std::size_t i = 0; i < frameBytes; ++i) {
                if (shown[i] != expected[i]) {
                    ++pixelsByIndex[expected[i]];
                }
            }
        }
        // DirectDraw's own waiting flip: FlipDisplay would also hold every frame to 70 Hz, and
        // 6000 frames would take 86 seconds.
        ASSERT_EQ(DirectDrawSurfaceOf(primary)->Flip(nullptr, DDFLIP_WAIT), DD_OK)
            << "frame " << frame;
    }
    std::fclose(reference);

    EXPECT_EQ(frame, VORNIX_REFERENCE_FRAME_COUNT);
    std::ostringstream byIndex;
    for (const auto& [index, count] : pixelsByIndex) {
        byIndex << " index " << index << ": " << count << " pixels;";
    }
    EXPECT_EQ(differing, 0) << "first at frame " << firstDiffering
                            << " (its pixels are in first-differing-frame.raw);" << byIndex.str();
}

} // namespace
