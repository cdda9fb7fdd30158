// vornix.exe end to end, started as a user starts it: from a folder that holds the program, the
// plug-in and the module. The test watches it from outside, through the window manager and the
// screen, as a person would: the mode change, the picture, the message boxes and the exit code.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <cstdio>
#include <vector>

#include "assets/palette.h"
#include "demo_process.h"
#include "player.h"
#include "tests/wine/captured_sound.h"

namespace {

constexpr std::size_t frameBytes = 320 * 200;

// Waits until the demo's window is shown and the display has switched to 320x200.
HWND WaitForDemoScreen(const Demo& demo) {
    for (DWORD waited = 0; waited < startTimeout; waited += 50) {
        const auto windows = demo.Windows("Surface");
        const DisplaySize display = CurrentDisplay();
        if (!windows.empty() && display.width == 320 && display.height == 200) {
            return windows.front();
        }
        if (!demo.Running()) {
            break;
        }
        Sleep(50);
    }
    return nullptr;
}

// The screen's 320x200 pixels as palette indices of the demo palette, or nothing when a colour
// is not in the palette. Every index the layers paint has a colour of its own; black is 0.
std::vector<std::uint8_t> CaptureScreenIndices() {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 320;
    info.bmiHeader.biHeight = -200;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, 320, 200, screen, 0, 0, SRCCOPY);
    GdiFlush();

    const Palette palette = LoadPalette(PaletteSource::FromResource(paletteResource));
    std::vector<std::uint8_t> indices(frameBytes);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    bool allKnown = true;
    for (std::size_t i = 0; i < frameBytes && allKnown; ++i) {
        const std::uint32_t rgb = pixels[i] & 0xFFFFFFu;
        allKnown = false;
        for (int index = 0; index < 256; ++index) {
            const PaletteEntry& entry = palette[static_cast<std::size_t>(index)];
            if (rgb ==
                (std::uint32_t{entry.red} << 16 | std::uint32_t{entry.green} << 8 | entry.blue)) {
                indices[i] = static_cast<std::uint8_t>(index);
                allKnown = true;
                break;
            }
        }
    }
    SelectObject(memory, previous);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return allKnown ? indices : std::vector<std::uint8_t>{};
}

// The number of the first reference frame after `after` equal to the screen, 0 when none is.
int MatchingReferenceFrame(const std::vector<std::uint8_t>& screen, int after = 0) {
    if (screen.empty()) {
        return 0;
    }
    std::FILE* reference = std::fopen(REFERENCE_FRAMES, "rb");
    EXPECT_NE(reference, nullptr) << REFERENCE_FRAMES;
    if (reference == nullptr) {
        return 0;
    }
    std::vector<std::uint8_t> frame(frameBytes);
    int number = 0;
    int match = 0;
    while (match == 0 && std::fread(frame.data(), 1, frameBytes, reference) == frameBytes) {
        ++number;
        if (number > after && frame == screen) {
            match = number;
        }
    }
    std::fclose(reference);
    return match;
}

void PressEscape(HWND window) {
    SetForegroundWindow(window);
    INPUT keys[2] = {};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_ESCAPE;
    keys[1] = keys[0];
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

// Runs the demo until a screenshot equals a reference frame, then ends it with Escape.
void RunUntilEscape(Demo& demo) {
    ASSERT_TRUE(demo.Start());
    HWND window = WaitForDemoScreen(demo);
    ASSERT_NE(window, nullptr) << "no 320x200 screen with the demo's window";

    // Past the opening, where every layer has come in and frames differ from one another.
    Sleep(2000);
    int matched = 0;
    for (int attempt = 0; attempt < 20 && matched == 0; ++attempt) {
        Sleep(100);
        // A screenshot can catch the screen between two flips; the next one will not.
        matched = MatchingReferenceFrame(CaptureScreenIndices());
    }
    EXPECT_NE(matched, 0) << "no screenshot equal to one of the reference frames";
    std::printf("screenshot equals reference frame %d\n", matched);

    EXPECT_TRUE(demo.Windows("#32770").empty()) << "a message box opened";

    // The pointer over the demo's window: the window takes it away.
    SetForegroundWindow(window);
    SetCursorPos(100, 60);
    SetCursorPos(160, 100);
    Sleep(200);
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    ASSERT_TRUE(GetCursorInfo(&cursor));
    EXPECT_EQ(cursor.hCursor, nullptr) << "the pointer is shown over the demo";

    PressEscape(window);
    EXPECT_EQ(demo.WaitForExit(10000), 0u);
    const DisplaySize display = CurrentDisplay();
    EXPECT_EQ(display.width, 640u);
    EXPECT_EQ(display.height, 480u);
}

// Wine's one sound device records into a file of this run's own (captured_sound.h).
class SoundCapture {
public:
    SoundCapture() { DeleteFileA(CapturedSoundFile().c_str()); }
    ~SoundCapture() { DeleteFileA(CapturedSoundFile().c_str()); }
};

// The number of leading reference frames that equal the first one (the opening's still
// picture): a screenshot of one of them does not tell which frame is on screen.
int StillOpeningFrames() {
    std::FILE* reference = std::fopen(REFERENCE_FRAMES, "rb");
    if (reference == nullptr) {
        return 0;
    }
    std::vector<std::uint8_t> first(frameBytes);
    std::vector<std::uint8_t> frame(frameBytes);
    int count = 0;
    if (std::fread(first.data(), 1, frameBytes, reference) == frameBytes) {
        count = 1;
        while (std::fread(frame.data(), 1, frameBytes, reference) == frameBytes && frame == first) {
            ++count;
        }
    }
    std::fclose(reference);
    return count;
}

// A frame number seen on the screen, and when it was seen (seconds on a steady clock).
struct SeenFrame {
    int number = 0;
    double seconds = 0;
};

// The first screenshot that shows a reference frame after `after`, within ten seconds.
SeenFrame SeeFrameAfter(int after) {
    SeenFrame seen;
    for (int attempt = 0; attempt < 100 && seen.number == 0; ++attempt) {
        const ULONGLONG before = GetTickCount64();
        const std::vector<std::uint8_t> screen = CaptureScreenIndices();
        const ULONGLONG captured = GetTickCount64();
        seen.number = MatchingReferenceFrame(screen, after);
        seen.seconds = static_cast<double>(before + captured) / 2000.0;
        if (seen.number == 0) {
            Sleep(100);
        }
    }
    return seen;
}

// Wine's flip does not wait for a refresh: without its own hold to 70 Hz the demo ran many
// hundred frames a second. Counted over three seconds, with room for a busy machine.
TEST(VornixExe, RunsNoFasterThanSeventyFramesASecondWhereTheFlipDoesNotWait) {
    const int opening = StillOpeningFrames();
    ASSERT_GT(opening, 0) << REFERENCE_FRAMES;
    Demo demo("pace", true, false);
    ASSERT_TRUE(demo.Start());
    HWND window = WaitForDemoScreen(demo);
    ASSERT_NE(window, nullptr) << "no 320x200 screen with the demo's window";
    const SeenFrame first = SeeFrameAfter(opening);
    ASSERT_NE(first.number, 0) << "no screenshot equal to a reference frame after the opening";
    Sleep(3000);
    const SeenFrame second = SeeFrameAfter(first.number);
    ASSERT_NE(second.number, 0) << "no later screenshot equal to a reference frame";
    const double perSecond = (second.number - first.number) / (second.seconds - first.seconds);
    std::printf("frames %d and %d: %.1f frames a second\n", first.number, second.number, perSecond);
    EXPECT_LE(perSecond, 90.0);
    EXPECT_GE(perSecond, 20.0) << "the demo hardly moves";

    PressEscape(window);
    EXPECT_EQ(demo.WaitForExit(10000), 0u);
}

TEST(VornixExe, ShowsTheDemoAndEndsWithEscape) {
    ASSERT_EQ(waveOutGetNumDevs(), 1u) << "the recording sound device is not there";
    const SoundCapture sound;
    Demo demo("full", true, true);
    RunUntilEscape(demo);

    // The module from its first sample: at least the two seconds before the screenshots, less
    // the last buffer, which the device's reset may have cut short.
    std::vector<std::int16_t> captured = CapturedSamples();
    const std::size_t secondSamples = std::size_t{npmod32::kOutputRate} * 2;
    const std::size_t bufferSamples = secondSamples * 20 / 1000;
    ASSERT_GT(captured.size(), 2 * secondSamples) << "too little sound";
    captured.resize(captured.size() - bufferSamples);
    npmod32::PlayerOptions options;
    options.loop = true;
    const auto offline =
        npmod32::RenderModuleFile(VOBBEL_MODULE, options, static_cast<int>(captured.size() / 2));
    // On a busy machine the plug-in's buffers can come too late, and Wine then plays silence in
    // between: zeros where the module goes on, which are skipped. Anything else must be the
    // module's next sample.
    std::size_t heard = 0;
    std::size_t waited = 0;
    while (heard + waited < captured.size()) {
        const std::int16_t sample = captured[heard + waited];
        if (sample == offline[heard]) {
            ++heard;
        } else if (sample == 0) {
            ++waited;
        } else {
            break;
        }
    }
    EXPECT_EQ(heard + waited, captured.size())
        << "what was played is not vobbel.mod from its start: sample " << heard + waited;
    EXPECT_GT(heard, 2 * secondSamples) << "less than two seconds of the module";
    EXPECT_LT(waited, captured.size() / 4) << "mostly silence";
}

TEST(VornixExe, WithoutTheModuleRunsSilentlyAndEndsWithEscape) {
    ASSERT_EQ(waveOutGetNumDevs(), 1u) << "the recording sound device is not there";
    const SoundCapture sound;
    Demo demo("no-module", true, false);
    RunUntilEscape(demo);

    std::size_t audible = 0;
    for (const std::int16_t sample : CapturedSamples()) {
        audible += sample != 0;
    }
    EXPECT_EQ(audible, 0u) << "the demo made sound without a module";
}

TEST(VornixExe, WithoutThePluginShowsOneBoxAndKeepsTheDisplay) {
    Demo demo("no-plugin", false, true);
    ASSERT_TRUE(demo.Start());
    HWND box = WaitForMessageBox(
        demo, [] { EXPECT_EQ(CurrentDisplay().width, 640u) << "the display mode changed"; });
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(MessageBoxCaption(box), "Vornix");
    EXPECT_EQ(MessageBoxText(box), "Unable to load npmod32.dll");
    EXPECT_TRUE(demo.Windows("Surface").empty()) << "windows were created";
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "the box has an owner";

    EXPECT_EQ(DismissAndWaitForExit(demo, box), 0u);
    EXPECT_EQ(CurrentDisplay().width, 640u);
}

// The plug-in is taken from the program's own folder only: one in the working folder (where the
// module is found) does not stand in for it.
TEST(VornixExe, IgnoresAPluginInTheWorkingFolder) {
    Demo demo("program-only", false, false);
    const Demo workingFolder("working-folder", true, true);
    ASSERT_TRUE(demo.StartIn(workingFolder.Folder()));
    HWND box = WaitForMessageBox(demo, [] {});
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(MessageBoxText(box), "Unable to load npmod32.dll");
    EXPECT_EQ(DismissAndWaitForExit(demo, box), 0u);
}

// Another program changing the mode takes the display away: the demo's surfaces are lost, its
// next flip fails, and it reports that once the display is given back, ending with 1.
TEST(VornixExe, WhenTheDisplayIsTakenAwayReportsTheFailedFlip) {
    Demo demo("flip", true, true);
    ASSERT_TRUE(demo.Start());
    ASSERT_NE(WaitForDemoScreen(demo), nullptr) << "no 320x200 screen with the demo's window";
    Sleep(500);
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, 0), DISP_CHANGE_SUCCESSFUL);

    HWND box = WaitForMessageBox(demo, [] {});
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(MessageBoxCaption(box), "Vornix");
    EXPECT_EQ(MessageBoxText(box), "Unable to flip video buffers");
    EXPECT_EQ(DismissAndWaitForExit(demo, box), 1u);
}

} // namespace
