// How far the music got, through the real plug-in (libxmp, SDL's audio) and the recording one:
// what the program's --verbose explains to a user whose demo stays silent.
#include "music/module_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    const char* pluginFolder;
    const char* module;      // a name in the case's folder, or an absolute path
    const char* moduleBytes; // written as the module when not null
    // Becomes SDL_AUDIODRIVER, by which SDL picks its sound output: dummy accepts and discards the
    // audio, while a name SDL does not know makes opening the sound fail.
    const char* audioDriver;
    MusicStart expected;
};

void PrintTo(const Case& given, std::ostream* out) {
    *out << given.name;
}

const char* const realPlugin = REAL_PLUGIN_DIR;
const char* const vobbel = VOBBEL_MODULE;

const Case cases[] = {
    {"PlaysTheDemosModule", realPlugin, vobbel, nullptr, "dummy", MusicStart::playing},
    {"MissingModuleIsRefused", realPlugin, "vobbel.mod", nullptr, "dummy",
     MusicStart::moduleRefused},
    {"BytesThatAreNoModuleAreRefused", realPlugin, "vobbel.mod", "not a module at all", "dummy",
     MusicStart::moduleRefused},
    {"AFolderIsRefused", realPlugin, ".", nullptr, "dummy", MusicStart::moduleRefused},
    {"NoSoundDeviceIsSaid", realPlugin, vobbel, nullptr, "no-such-audio-driver",
     MusicStart::noSoundDevice},
    {"APluginThatMakesNoPlayer", PLAYER_WHOSE_CREATE_EX_FAILS_DIR, vobbel, nullptr, "dummy",
     MusicStart::noPlayer},
};

class MusicStartTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { ShutdownMusic(); }
    void TearDown() override {
        // The plug-in goes first, so that it is done with the folder when that is removed.
        ShutdownMusic();
        unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(folder);
    }
    // Named after the case, so the vobbel.mod written for one row cannot be found by the row that
    // expects it missing.
    const fs::path folder =
        fs::path(testing::TempDir()) / ("music-start-" + std::string(GetParam().name));
};

TEST_P(MusicStartTest, SaysHowFarTheMusicGot) {
    const Case& given = GetParam();
    fs::create_directories(folder);
    // A plain name lands in the case's folder, which may hold nothing: vobbel.mod without bytes is
    // the missing file, and a dot is the folder itself.
    const fs::path module =
        fs::path(given.module).is_absolute() ? fs::path(given.module) : folder / given.module;
    if (given.moduleBytes != nullptr) {
        std::ofstream(module, std::ios::binary) << given.moduleBytes;
    }
    // Set before the plug-in is loaded, so that the choice is in place whenever it opens the
    // sound.
    setenv("SDL_AUDIODRIVER", given.audioDriver, 1);
    ASSERT_EQ(LoadPlayerFrom(given.pluginFolder), 1) << PlayerLoadFailure();

    // The result is not checked, since a start can give 1 although the module was refused;
    // LastMusicStart tells the cases apart.
    StartMusic(module.c_str(), nullptr);

    EXPECT_EQ(LastMusicStart(), given.expected);
}

INSTANTIATE_TEST_SUITE_P(Plugin, MusicStartTest, testing::ValuesIn(cases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
