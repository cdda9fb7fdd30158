// The native display on SDL's dummy video driver (software renderer): the set-up's steps and
// messages, the surface set it leaves, and the picture that reaches the window. Plus the pure
// parts of presentation: where the 4:3 picture goes, and the 70 Hz clock on displays of other
// rates.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/palette.h"
#include "display/frame_clock.h"
#include "display/native/sdl_display.h"
#include "display/picture_geometry.h"
#include "display/surface_set.h"

void PrintTo(const PictureRect& rect, std::ostream* out) {
    *out << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

namespace {

class NativeDisplay : public testing::Test {
protected:
    void TearDown() override {
        ReleaseDisplay();
        SDL_Quit();
    }
};

TEST_F(NativeDisplay, WithoutVideoTheFirstStepFailsWithItsMessage) {
    const std::string driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    const auto failure = InitDisplay("Vornix");
    ::setenv("SDL_VIDEODRIVER", driver.c_str(), 1);

    ASSERT_TRUE(failure.has_value());
    EXPECT_STREQ(failure->message, "Couldn't create DirectDraw object. Error = 0x%x");
    EXPECT_EQ(failure->status, statusFail);
    EXPECT_EQ(DisplayWindow(), nullptr);
    EXPECT_FALSE(backBuffer.Exists());
}

// The strips start empty; memory comes zeroed, so that the set-up's clears do it is shown over
// surfaces that start full, in MemorySurfaceSet.
TEST_F(NativeDisplay, SetUpLeavesTheWholeSurfaceSetWithEmptyStrips) {
    ASSERT_EQ(InitDisplay("Vornix"), std::nullopt);
    EXPECT_NE(DisplayWindow(), nullptr);
    EXPECT_TRUE(primary.Exists());
    EXPECT_EQ(backBuffer.width, 320u);
    EXPECT_EQ(backBuffer.height, 200u);
    for (const auto& description : offscreenSurfaces) {
        const IndexedSurface& surface = *description.surface;
        ASSERT_EQ(surface.width, description.width) << description.failureMessage;
        ASSERT_EQ(surface.height, description.height) << description.failureMessage;
        if (description.clear == ClearAfterCreation::no) {
            continue;
        }
        for (std::uint32_t y = 0; y < surface.height; ++y) {
            for (std::uint32_t x = 0; x < surface.width; ++x) {
                ASSERT_EQ(surface.Row(y)[x], 0) << description.failureMessage;
            }
        }
    }

    ReleaseDisplay();
    EXPECT_EQ(DisplayWindow(), nullptr);
    EXPECT_FALSE(primary.Exists());
    EXPECT_FALSE(tempBackBuffer.Exists());
    // There is nothing left to flip onto.
    EXPECT_EQ(FlipDisplay(), statusFail);
    ReleaseDisplay();
}

TEST_F(NativeDisplay, PaletteAttachesOnlyOnceMade) {
    EXPECT_FALSE(CreateDisplayPalette(LoadPalette(PaletteSource::FromResource(paletteResource))));
    ASSERT_EQ(InitDisplay("Vornix"), std::nullopt);
    EXPECT_EQ(AttachDisplayPalette(), statusFail);
    ASSERT_TRUE(CreateDisplayPalette(LoadPalette(PaletteSource::FromResource(paletteResource))));
    EXPECT_EQ(AttachDisplayPalette(), statusOk);
}

// Every frame pixel, read back at its centre in the window, has its palette colour: the pixels
// stay sharp and no row or column is lost or doubled on the way to the 4:3 picture. On both
// paths (on the dummy driver the GPU path is SDL's software renderer), full screen and in the
// window Alt+Enter gives, where the CPU path follows the window's new surface.
class FramePresentation : public NativeDisplay,
                          public testing::WithParamInterface<RendererChoice> {};

int WrongPixels(const Palette& palette, std::uint8_t (*indexAt)(int, int)) {
    SDL_Surface* window = SDL_GetWindowSurface(DisplayWindow());
    if (window == nullptr) {
        return -1;
    }
    const PictureGeometry geometry = FitPicture(window->w, window->h, 320, 200, 0);
    const PictureRect& picture = geometry.picture;
    if (picture.width <= 320) {
        return -1;
    }
    SDL_LockSurface(window);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int wx = picture.x + (2 * x + 1) * picture.width / 640;
            const int wy = picture.y + (2 * y + 1) * picture.height / 400;
            const auto* row = static_cast<const std::uint8_t*>(window->pixels) + wy * window->pitch;
            std::uint32_t value = 0;
            std::memcpy(&value, row + wx * window->format->BytesPerPixel, sizeof value);
            std::uint8_t r = 0, g = 0, b = 0;
            SDL_GetRGB(value, window->format, &r, &g, &b);
            const PaletteEntry& expected = palette[indexAt(x, y)];
            if (std::abs(r - expected.red) > 2 || std::abs(g - expected.green) > 2 ||
                std::abs(b - expected.blue) > 2) {
                ++wrong;
            }
        }
    }
    // The bars beside the picture stay black.
    for (int y = 0; y < window->h; y += 7) {
        for (int x : {0, picture.x - 1, picture.x + picture.width, window->w - 1}) {
            if (x < 0 || x >= window->w || (x >= picture.x && x < picture.x + picture.width)) {
                continue;
            }
            const auto* row = static_cast<const std::uint8_t*>(window->pixels) + y * window->pitch;
            std::uint32_t value = 0;
            std::memcpy(&value, row + x * window->format->BytesPerPixel, sizeof value);
            std::uint8_t r = 0, g = 0, b = 0;
            SDL_GetRGB(value, window->format, &r, &g, &b);
            wrong += (r | g | b) != 0;
        }
    }
    SDL_UnlockSurface(window);
    return wrong;
}

TEST_P(FramePresentation, ReachesTheWindowInItsPaletteColours) {
    ASSERT_EQ(InitDisplay("Vornix", {GetParam(), false}), std::nullopt);
    ShowDisplayWindow();
    const Palette palette = LoadPalette(PaletteSource::FromResource(paletteResource));
    ASSERT_TRUE(CreateDisplayPalette(palette));
    ASSERT_EQ(AttachDisplayPalette(), statusOk);

    // The indices of the layers, in a pattern that differs between neighbours in both directions.
    static constexpr std::uint8_t indices[] = {1, 2, 3, 4, 8, 11, 14, 18, 30, 0};
    auto indexAt = [](int x, int y) { return indices[(x + 3 * y) % sizeof indices]; };
    for (std::uint32_t y = 0; y < screenHeight; ++y) {
        for (std::uint32_t x = 0; x < screenWidth; ++x) {
            backBuffer.Row(y)[x] = indexAt(static_cast<int>(x), static_cast<int>(y));
        }
    }
    ASSERT_EQ(FlipDisplay(), statusOk);
    EXPECT_EQ(WrongPixels(palette, indexAt), 0) << "full screen";

    SetFullScreen(false);
    ASSERT_FALSE(IsFullScreen());
    // A frame more than a tick late is not presented, and the switch may take longer than that
    // on a busy machine: within the clock's eight frames of slack the frames are on time again.
    for (int frame = 0; frame <= FrameClock::maxFramesBehind + 1; ++frame) {
        ASSERT_EQ(FlipDisplay(), statusOk);
    }
    // The dummy driver's desktop is 1024x768: the window is 640x480.
    ASSERT_EQ(SDL_GetWindowSurface(DisplayWindow())->w, 640);
    EXPECT_EQ(WrongPixels(palette, indexAt), 0) << "in a window";
}

INSTANTIATE_TEST_SUITE_P(BothPaths, FramePresentation,
                         testing::Values(RendererChoice::gpu, RendererChoice::cpu),
                         [](const testing::TestParamInfo<RendererChoice>& choice) {
                             return choice.param == RendererChoice::gpu ? "gpu" : "cpu";
                         });

struct GeometryRow {
    int outputWidth;
    int outputHeight;
    PictureRect picture;
    int scaleX;
    int scaleY;
};

TEST(PictureGeometry, FitsA43PictureAndTheSmallestMultiplesThatCoverIt) {
    const GeometryRow rows[] = {
        {640, 480, {0, 0, 640, 480}, 2, 3},       // 4:3: the whole output
        {800, 480, {80, 0, 640, 480}, 2, 3},      // wide: bars left and right
        {640, 400, {53, 0, 533, 400}, 2, 2},      // 16:10
        {1920, 1080, {240, 0, 1440, 1080}, 5, 6}, // 16:9
        {320, 1000, {0, 380, 320, 240}, 1, 2},    // tall: bars above and below
        {320, 200, {26, 0, 267, 200}, 1, 1},      // the frame's own size
    };
    for (const GeometryRow& row : rows) {
        const PictureGeometry geometry = FitPicture(row.outputWidth, row.outputHeight, 320, 200, 0);
        EXPECT_EQ(geometry.picture, row.picture) << row.outputWidth << "x" << row.outputHeight;
        EXPECT_EQ(geometry.scaleX, row.scaleX) << row.outputWidth << "x" << row.outputHeight;
        EXPECT_EQ(geometry.scaleY, row.scaleY) << row.outputWidth << "x" << row.outputHeight;
    }
    // A renderer's texture limit caps the multiples.
    const PictureGeometry capped = FitPicture(7680, 4320, 320, 200, 4096);
    EXPECT_EQ(capped.scaleX, 12);
    EXPECT_EQ(capped.scaleY, 20);
    EXPECT_EQ(FitPicture(7680, 4320, 320, 200, 2048).scaleX, 6);
}

// Simulated displays: a present returns at the display's next refresh (vsync), or at once.
// Over ten simulated seconds the demo must advance 700 frames whatever the refresh rate.
struct DisplayRow {
    const char* name;
    double refreshHz; // 0: no vsync
    int minPresents;
    int maxPresents;
};

TEST(FrameClock, AdvancesSeventyFramesASecondOnEveryDisplay) {
    using namespace std::chrono;
    const DisplayRow rows[] = {
        {"no vsync", 0, 699, 701}, {"60 Hz", 60, 590, 601},   {"70 Hz", 70, 690, 701},
        {"120 Hz", 120, 690, 701}, {"144 Hz", 144, 699, 701},
    };
    for (const DisplayRow& row : rows) {
        FrameClock clock;
        FrameClock::TimePoint now{};
        const FrameClock::TimePoint end = now + seconds(10);
        int frames = 0;
        int presents = 0;
        while (now < end) {
            const FrameClock::Decision decision = clock.NextFrame(now);
            ++frames;
            now = std::max(now, decision.presentAt);
            if (decision.present) {
                ++presents;
                if (row.refreshHz > 0) {
                    const auto period =
                        duration_cast<FrameClock::Duration>(duration<double>(1.0 / row.refreshHz));
                    now = FrameClock::TimePoint{} + (now.time_since_epoch() / period + 1) * period;
                }
            }
            now += microseconds(500); // composing the frame
        }
        EXPECT_NEAR(frames, 700, 2) << row.name;
        EXPECT_GE(presents, row.minPresents) << row.name;
        EXPECT_LE(presents, row.maxPresents) << row.name;
    }
}

// The Windows use: every frame is flipped, and the wait for the frame's time comes after the
// flip. A flip that returns at once is held to 70 frames a second; one that waits for a 60 or
// 70 Hz refresh gets a frame for every refresh, as without the clock.
TEST(FrameClock, HoldsFlipsThatReturnAtOnceAndNoneThatWaitForARefresh) {
    using namespace std::chrono;
    const DisplayRow rows[] = {
        {"no vsync", 0, 699, 701},
        {"60 Hz", 60, 599, 601},
        {"70 Hz", 70, 699, 701},
    };
    for (const DisplayRow& row : rows) {
        FrameClock clock;
        FrameClock::TimePoint now{};
        const FrameClock::TimePoint end = now + seconds(10);
        int flips = 0;
        while (now < end) {
            now += microseconds(500); // composing the frame
            ++flips;
            if (row.refreshHz > 0) {
                const auto period =
                    duration_cast<FrameClock::Duration>(duration<double>(1.0 / row.refreshHz));
                now = FrameClock::TimePoint{} + (now.time_since_epoch() / period + 1) * period;
            }
            now = std::max(now, clock.NextFrame(now).presentAt);
        }
        EXPECT_GE(flips, row.minPresents) << row.name;
        EXPECT_LE(flips, row.maxPresents) << row.name;
    }
}

TEST(FrameClock, StartsAgainAfterAStallInsteadOfRacing) {
    using namespace std::chrono;
    FrameClock clock;
    FrameClock::TimePoint now{};
    clock.NextFrame(now);
    now += seconds(2); // the window was dragged, or the machine slept
    int framesWithoutWaiting = 0;
    for (int frame = 0; frame < 20; ++frame) {
        const FrameClock::Decision decision = clock.NextFrame(now);
        if (decision.presentAt <= now) {
            ++framesWithoutWaiting;
        }
        now = std::max(now, decision.presentAt);
    }
    EXPECT_LE(framesWithoutWaiting, 1);
}

// A browser calls the page once per animation frame at the display's rate, a little early or
// late; each call runs the frames due by then. Over ten seconds that is 700 frames on any rate,
// at most one frame more than the display's share in one call, and none is run ahead of time.
TEST(FrameClock, FramesDueGiveSeventyFramesASecondOnAnimationFrames) {
    using namespace std::chrono;
    const struct {
        const char* name;
        double refreshHz;
        int jitterMicroseconds;
    } rows[] = {{"30 Hz", 30, 0}, {"60 Hz", 60, 0},   {"60 Hz, uneven", 60, 3000},
                {"70 Hz", 70, 0}, {"144 Hz", 144, 0}, {"144 Hz, uneven", 144, 1500}};
    for (const auto& row : rows) {
        FrameClock clock;
        const auto period =
            duration_cast<FrameClock::Duration>(duration<double>(1.0 / row.refreshHz));
        const FrameClock::TimePoint start{};
        int frames = 0;
        int mostInOneCall = 0;
        int callsWithout = 0;
        int calls = 0;
        FrameClock::TimePoint firstCall{};
        for (FrameClock::TimePoint refresh = start; refresh < start + seconds(10);
             refresh += period) {
            // Alternately early and late, as timers and compositors deliver them.
            const auto jitter =
                microseconds(calls % 2 == 0 ? row.jitterMicroseconds : -row.jitterMicroseconds);
            const FrameClock::TimePoint now = std::max(start, refresh + jitter);
            const int due = clock.FramesDue(now);
            if (calls == 0) {
                firstCall = now;
            }
            frames += due;
            // Never ahead of the clock: by now, exactly the frames due at or before it.
            EXPECT_EQ(frames, 1 + (now - firstCall) / FrameClock::tick)
                << row.name << " call " << calls;
            mostInOneCall = std::max(mostInOneCall, due);
            callsWithout += due == 0 ? 1 : 0;
            ++calls;
        }
        EXPECT_NEAR(frames, 700, 1) << row.name;
        EXPECT_LE(mostInOneCall, static_cast<int>(std::ceil(70.0 / row.refreshHz)) + 1) << row.name;
        // Faster displays skip calls; an even slower one never does (an uneven one may, when a
        // late call is followed by an early one).
        if (row.refreshHz > 70) {
            EXPECT_GT(callsWithout, 0) << row.name;
        } else if (row.jitterMicroseconds == 0) {
            EXPECT_EQ(callsWithout, 0) << row.name;
        }
    }
}

TEST(FrameClock, FramesDueStartAgainAfterAHiddenTab) {
    using namespace std::chrono;
    FrameClock clock;
    FrameClock::TimePoint now{};
    EXPECT_EQ(clock.FramesDue(now), 1);
    // Browsers stop animation frames for a hidden tab; back, the demo goes on from where it was.
    now += seconds(30);
    EXPECT_EQ(clock.FramesDue(now), 1);
    now += FrameClock::tick * 3;
    EXPECT_EQ(clock.FramesDue(now), 3);
    // A short hitch is made up for.
    now += FrameClock::tick * FrameClock::maxFramesBehind;
    EXPECT_EQ(clock.FramesDue(now), FrameClock::maxFramesBehind);
}

} // namespace
