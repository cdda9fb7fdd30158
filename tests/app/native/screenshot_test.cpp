// The screenshot key's file: the frame's bytes as vornix-capture's PNG encoder writes them, under
// the first free vornix-NNNN.png name, never over a file that is there, and no file at all when
// it cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/native/screenshot.h"
#include "display/palette_png.h"
#include "display/screen_size.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class Screenshot : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vornix-screenshot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // A frame with a pitch wider than its rows, as the back buffer may have: what lies past
        // the width must not reach the file.
        frame.width = screenWidth;
        frame.height = screenHeight;
        frame.pitch = screenWidth + 64;
        frame.storage = AllocatePixels(std::size_t{frame.pitch} * frame.height);
        frame.pixels = frame.storage.get();
        for (std::uint32_t y = 0; y < frame.height; ++y) {
            for (std::uint32_t x = 0; x < frame.pitch; ++x) {
                frame.Row(y)[x] = x < frame.width ? static_cast<std::uint8_t>(x ^ y) : 0xee;
            }
        }
        for (std::size_t index = 0; index < palette.size(); ++index) {
            const auto value = static_cast<std::uint8_t>(index);
            palette[index] = {value, static_cast<std::uint8_t>(255 - value),
                              static_cast<std::uint8_t>(value / 2), 0};
        }
    }
    void TearDown() override {
        chmod(folder.c_str(), 0700);
        fs::remove_all(folder);
    }

    // The same frame packed row after row, written by the encoder vornix-capture uses.
    std::string CaptureBytes() {
        std::vector<std::uint8_t> packed;
        for (std::uint32_t y = 0; y < frame.height; ++y) {
            packed.insert(packed.end(), frame.Row(y), frame.Row(y) + frame.width);
        }
        const fs::path path = fs::path(folder) / "capture.png";
        std::FILE* stream = std::fopen(path.c_str(), "wb");
        EXPECT_EQ(
            WritePalettePng(stream, packed.data(), frame.width, frame.height, frame.width, palette),
            "");
        std::fclose(stream);
        std::string bytes = ReadFile(path);
        fs::remove(path);
        return bytes;
    }

    std::string folder;
    IndexedSurface frame;
    Palette palette{};
};

TEST_F(Screenshot, TakesTheFirstFreeNameAndWritesTheCaptureToolsBytes) {
    std::ofstream(fs::path(folder) / "vornix-0001.png") << "someone's file";
    std::ofstream(fs::path(folder) / "vornix-0003.png") << "another";

    const ScreenshotResult first = SaveScreenshot(folder, frame, palette);
    const ScreenshotResult second = SaveScreenshot(folder, frame, palette);

    EXPECT_EQ(first.problem, "");
    EXPECT_EQ(first.path, folder + "/vornix-0002.png");
    EXPECT_EQ(second.path, folder + "/vornix-0004.png");
    const std::string expected = CaptureBytes();
    ASSERT_GT(expected.size(), 8u);
    EXPECT_EQ(ReadFile(first.path), expected);
    EXPECT_EQ(ReadFile(second.path), expected);
    EXPECT_EQ(ReadFile(fs::path(folder) / "vornix-0001.png"), "someone's file");
    EXPECT_EQ(ReadFile(fs::path(folder) / "vornix-0003.png"), "another");
}

// A name taken by a link, also one that leads nowhere, is taken: the file it would lead to is
// not made.
TEST_F(Screenshot, NeverWritesThroughALink) {
    const fs::path target = fs::path(folder) / "elsewhere.png";
    fs::create_symlink(target, fs::path(folder) / "vornix-0001.png");

    const ScreenshotResult result = SaveScreenshot(folder, frame, palette);

    EXPECT_EQ(result.path, folder + "/vornix-0002.png");
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(Screenshot, AFolderItCannotWriteInGivesTheReasonAndNoFile) {
    if (geteuid() == 0) {
        // root writes in any folder; a missing one still cannot be written in.
        folder += "/missing";
    } else {
        ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    }

    const ScreenshotResult result = SaveScreenshot(folder, frame, palette);

    EXPECT_EQ(result.path, "");
    EXPECT_NE(result.problem.find("cannot create " + folder + "/vornix-0001.png: "),
              std::string::npos)
        << result.problem;
}

} // namespace
