// The Windows module-file reader under Wine: only a file on a disk is read, whole and within
// the limit; pipes, devices and folders are refused at once, and the player then stays silent.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "module_file.h"
#include "player.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

fs::path Scratch() {
    const fs::path dir =
        fs::temp_directory_path() / ("vornix-module-file-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(ModuleFileOnWindows, TheDemoModuleIsReadWhole) {
    const auto bytes = npmod32::ReadModuleFile(VOBBEL_MODULE);
    ASSERT_TRUE(bytes.has_value()) << VOBBEL_MODULE;
    EXPECT_EQ(*bytes, ReadWhole(VOBBEL_MODULE));
    EXPECT_GT(bytes->size(), 1084u);
}

TEST(ModuleFileOnWindows, WhatIsNoFileOnADiskIsRefusedAndThePlayerStaysSilent) {
    const fs::path dir = Scratch();
    // A pipe with its server end open: opening it as a client succeeds at once, so only the
    // check of what was opened can refuse it.
    const std::string pipeName =
        "\\\\.\\pipe\\vornix-module-" + std::to_string(GetCurrentProcessId());
    HANDLE pipe = CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                   4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    std::ofstream(dir / "empty.mod", std::ios::binary).close();
    {
        std::ofstream big(dir / "big.mod", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(npmod32::kMaxModuleFileBytes));
        big.put('\0');
    }
    ASSERT_EQ(fs::file_size(dir / "big.mod"), npmod32::kMaxModuleFileBytes + 1);
    fs::create_directory(dir / "folder.mod");

    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"pipe", pipeName},
        {"console device", "CON"},
        {"null device", "\\\\.\\NUL"},
        {"folder", (dir / "folder.mod").string()},
        {"missing", (dir / "missing.mod").string()},
        {"larger than the limit", (dir / "big.mod").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(npmod32::ReadModuleFile(c.path.c_str()).has_value());
        npmod32::Player player(npmod32::ParseOptions(npmod32::kDemoOptions));
        EXPECT_FALSE(player.Load(c.path.c_str()));
        std::vector<std::int16_t> pcm(2048, 1234);
        player.Render(pcm.data(), 1024);
        EXPECT_EQ(pcm, std::vector<std::int16_t>(2048, 0));
    }
    // Empty is read (there is nothing in it), and is no module.
    const auto empty = npmod32::ReadModuleFile((dir / "empty.mod").string().c_str());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    npmod32::Player player({});
    EXPECT_FALSE(player.Load((dir / "empty.mod").string().c_str()));
    CloseHandle(pipe);
    fs::remove_all(dir);
}

} // namespace
