// The module-player binding in the web build, where the npmod32 plug-in is linked in: it is
// found at its usual path, its exports by name, and the binding drives the real player.
#include "music/module_player.h"
#include "music/platform_files.h"
#include "music/shared_library.h"
#include "plugin/modplug_api.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LinkedPlugin : public testing::Test {
protected:
    void SetUp() override { ShutdownMusic(); }
    void TearDown() override { ShutdownMusic(); }
};

template <typename Function> SymbolAddress AddressOf(Function function) {
    return reinterpret_cast<SymbolAddress>(function);
}

TEST_F(LinkedPlugin, IsFoundOnlyAtItsPathBesideTheProgram) {
    const std::string besideProgram = ProgramFolder() + playerLibraryFileName;
    EXPECT_EQ(ProgramFolder(), "/");
    EXPECT_NE(LoadSharedLibrary(besideProgram.c_str()), nullptr);

    const std::string elsewhere[] = {"/tmp/" + std::string(playerLibraryFileName),
                                     playerLibraryFileName, besideProgram + ".old", "/", ""};
    for (const std::string& path : elsewhere) {
        EXPECT_EQ(LoadSharedLibrary(path.c_str()), nullptr) << path;
        EXPECT_NE(LoadFailureReason().find(path + ": "), std::string::npos) << LoadFailureReason();
    }
    EXPECT_EQ(LoadSharedLibrary(nullptr), nullptr);

    EXPECT_EQ(LoadPlayer(), 1);
    EXPECT_EQ(LoadPlayerFrom("/srv/demo"), 0);
    EXPECT_EQ(LoadPlayerFrom(""), 0);
}

TEST_F(LinkedPlugin, GivesEachOfTheEightExportsByNameAndNothingElse) {
    const SharedLibrary library =
        LoadSharedLibrary((ProgramFolder() + playerLibraryFileName).c_str());
    ASSERT_NE(library, nullptr);
    const struct {
        const char* name;
        SymbolAddress address;
    } exports[] = {
#define MODPLUG_EXPECTED(Name, member) {"ModPlug_" #Name, AddressOf(&ModPlug_##Name)},
        MODPLUG_EXPORTS(MODPLUG_EXPECTED)
#undef MODPLUG_EXPECTED
    };
    for (const auto& entry : exports) {
        EXPECT_EQ(FindSymbol(library, entry.name), entry.address) << entry.name;
    }
    for (const char* name : {"ModPlug_Create", "modplug_play", "ModPlug_Play ", "", "main"}) {
        EXPECT_EQ(FindSymbol(library, name), nullptr) << name;
    }
    EXPECT_EQ(FindSymbol(library, nullptr), nullptr);
    EXPECT_EQ(FindSymbol(nullptr, "ModPlug_Play"), nullptr);
}

TEST_F(LinkedPlugin, TheBindingLoadsTheModuleIntoTheRealPlayerAndGivesItBack) {
    ASSERT_EQ(LoadPlayer(), 1);
    ASSERT_EQ(StartMusic(VOBBEL_MODULE, nullptr), 1);
    // The binding's one instance is the plug-in's first handle, with the module's four channels.
    int levels[8] = {};
    EXPECT_EQ(ModPlug_GetVUMeter(1, levels, 8), 4);

    // A second start replaces the instance, as on the other builds.
    ASSERT_EQ(StartMusic(VOBBEL_MODULE, nullptr), 1);
    EXPECT_EQ(ModPlug_SetWindow(1, nullptr), 1);
    EXPECT_EQ(ModPlug_SetWindow(2, nullptr), 0);

    ShutdownMusic();
    EXPECT_EQ(ModPlug_SetWindow(1, nullptr), 0);
}

TEST_F(LinkedPlugin, AMissingModuleLeavesAnInstanceWithoutMusic) {
    ASSERT_EQ(LoadPlayer(), 1);
    ASSERT_EQ(StartMusic("/no/such/vobbel.mod", nullptr), 1);
    int levels[8] = {};
    EXPECT_EQ(ModPlug_GetVUMeter(1, levels, 8), 0);
    EXPECT_EQ(ModPlug_Play(1), 0);
}

} // namespace
