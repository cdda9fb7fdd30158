// npmod32.dll as the program uses it: loaded by full path, bound by plain name, called with the
// Windows API convention. Without a sound device (Wine here has none) waveOutOpen fails, and
// the player must stay silent and keep working.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "music/modplug_exports.h"
#include "music/module_player.h"
#include "music/shared_library.h"

namespace {

// The exports as members, bound by the program's own binding.
class Npmod32Dll : public testing::Test, protected ModPlugExports {
protected:
    void SetUp() override {
        library_ = LoadSharedLibrary(NPMOD32_LIBRARY);
        ASSERT_NE(library_, nullptr) << NPMOD32_LIBRARY;
        static_cast<ModPlugExports&>(*this) = BindModPlugExports(library_);
    }
    void TearDown() override {
        if (library_ != nullptr) {
            EXPECT_TRUE(FreeLibrary(reinterpret_cast<HMODULE>(library_)));
        }
    }

    SharedLibrary library_ = nullptr;
};

TEST_F(Npmod32Dll, EveryExportIsFoundByItsPlainName) {
#define MODPLUG_FOUND(Name, member) EXPECT_NE(member, nullptr) << "ModPlug_" #Name;
    MODPLUG_EXPORTS(MODPLUG_FOUND)
#undef MODPLUG_FOUND
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(library_), "_ModPlug_Play@4"), nullptr);
}

// The program's own sequence, twice over, then the shutdown it runs at the end.
TEST_F(Npmod32Dll, TheProgramsCallSequenceRunsWithOrWithoutASoundDevice) {
    ASSERT_NE(createEx, nullptr);
    const bool haveDevice = waveOutGetNumDevs() > 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const ModPlugHandle player = createEx("loop|true");
        ASSERT_NE(player, 0u);
        EXPECT_EQ(setWindow(player, GetDesktopWindow()), 1);
        EXPECT_EQ(load(player, VOBBEL_MODULE), 1);
        EXPECT_EQ(setCurrentPosition(player, 1), 1);
        EXPECT_EQ(play(player), haveDevice ? 1 : 0);
        Sleep(100);
        int levels[32] = {};
        EXPECT_EQ(getVUMeter(player, levels, 32), 4);
        EXPECT_EQ(stop(player), 1);
        EXPECT_EQ(destroy(player), 1);
        EXPECT_EQ(stop(player), 0) << "the handle is dead after ModPlug_Destroy";
    }
}

TEST_F(Npmod32Dll, AMissingModuleLeavesAWorkingSilentPlayer) {
    ASSERT_NE(createEx, nullptr);
    const ModPlugHandle player = createEx("loop|true");
    ASSERT_NE(player, 0u);
    EXPECT_EQ(load(player, "Z:/nonexistent/vobbel.mod"), 0);
    EXPECT_EQ(setCurrentPosition(player, 1), 0);
    EXPECT_EQ(play(player), 0);
    EXPECT_EQ(stop(player), 1);
    EXPECT_EQ(destroy(player), 1);
}

// The program's box names only the file; what the loader said names it too, with the system's
// reason and code, and tells a missing file from one that is no DLL.
TEST(Npmod32DllLoadFailure, TheLoaderSaysWhy) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vornix-no-dll-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir / "missing");
    std::filesystem::create_directories(dir / "foreign");
    std::ofstream(dir / "foreign" / "npmod32.dll", std::ios::binary) << "\x7f"
                                                                        "ELF not a DLL";
    struct Case {
        const char* folder;
        const char* code;
    };
    // ERROR_MOD_NOT_FOUND and ERROR_BAD_EXE_FORMAT.
    for (const Case c : {Case{"missing", "(error 126)"}, Case{"foreign", "(error 193)"}}) {
        SCOPED_TRACE(c.folder);
        const std::string folder = (dir / c.folder).string();
        EXPECT_EQ(LoadPlayerFrom(folder.c_str()), 0);
        const std::string reason = PlayerLoadFailure();
        EXPECT_EQ(reason.rfind(folder + "\\npmod32.dll: ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.code), std::string::npos) << reason;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
