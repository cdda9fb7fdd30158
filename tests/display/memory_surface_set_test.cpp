// The memory surface set over surfaces that start with something in them, as video memory does:
// the strips and the temporary back buffer are cleared to index 0, the artwork and glyph
// surfaces are left for the assets to fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "display/memory/memory_surface.h"
#include "display/surface_set.h"

namespace {

constexpr std::uint8_t freshIndex = 0xA5;

// Every pixel of the surface is index, padding included.
bool HoldsOnly(const IndexedSurface& surface, std::uint8_t index) {
    for (std::uint32_t y = 0; y < surface.height; ++y) {
        for (std::uint32_t x = 0; x < surface.pitch; ++x) {
            if (surface.Row(y)[x] != index) {
                return false;
            }
        }
    }
    return true;
}

class MemorySurfaceSet : public testing::Test {
protected:
    void TearDown() override { ReleaseMemorySurfaceSet(); }
};

TEST_F(MemorySurfaceSet, ClearsTheStripsAndTheTemporaryBackBufferOverWhatTheyHeld) {
    ASSERT_EQ(CreateMemorySurfaceSet(freshIndex), std::nullopt);
    // The demo draws its strips by shifting what they hold, and builds each frame over
    // tempBackBuffer, so these must start empty; the rest is overwritten whole before use.
    const std::set<const IndexedSurface*> cleared = {
        &scrollBuffer,
        &scrollBuffer2,
        &scrollBuffer3,
        &scrollResizeBuffer,
        &verticalScrollResizeBuffer,
        &tempBackBuffer,
    };
    for (const OffscreenSurfaceDescription& description : offscreenSurfaces) {
        const IndexedSurface& surface = *description.surface;
        ASSERT_TRUE(surface.Exists()) << description.failureMessage;
        if (cleared.contains(&surface)) {
            EXPECT_TRUE(HoldsOnly(surface, 0)) << description.failureMessage << ": not cleared";
        } else {
            EXPECT_TRUE(HoldsOnly(surface, freshIndex))
                << description.failureMessage << ": drawn into before the assets";
        }
    }
    EXPECT_TRUE(HoldsOnly(backBuffer, freshIndex));
}

} // namespace
