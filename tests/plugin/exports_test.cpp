// The plug-in as the program sees it: loaded by full path, driven through its exports only.
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "module_facts.h"
#include "plugin_library.h"
#include "test_paths.h"

namespace {

class ExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound is needed here; the dummy device accepts audio and discards it.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A fatal failure here keeps the test body from running, so the tests may call the bound
        // functions without checking them first.
        ASSERT_TRUE(plugin.IsBound()) << plugin.Error();
    }

    // Constructed before SetUp runs, so the library is already loaded when the dummy driver is
    // chosen; the choice takes effect only if loading alone opens no sound.
    PluginLibrary plugin{PluginLibraryPath()};
};

TEST_F(ExportsTest, HandlesAreSmallDistinctAndLimited) {
    std::vector<ModPlugHandle> handles;
    for (int i = 0; i < MODPLUG_MAX_PLAYERS; ++i) {
        ModPlugHandle handle = plugin.createEx("loop|true");
        ASSERT_GE(handle, 1u);
        ASSERT_LE(handle, static_cast<ModPlugHandle>(MODPLUG_MAX_PLAYERS));
        for (ModPlugHandle other : handles) {
            ASSERT_NE(handle, other);
        }
        handles.push_back(handle);
    }
    // 0 is the answer when no slot is left, which is why the loop above demands handles from 1 up.
    EXPECT_EQ(plugin.createEx("loop|true"), 0u) << "the table is full";

    EXPECT_EQ(plugin.destroy(handles[3]), 1);
    EXPECT_EQ(plugin.destroy(handles[3]), 0) << "a handle dies with its player";
    // The freed slot is the only one open, so the same number must return, and null options are
    // accepted too. It also makes the whole list live again for the loop below.
    EXPECT_EQ(plugin.createEx(nullptr), handles[3]) << "a freed slot is used again";
    for (ModPlugHandle handle : handles) {
        EXPECT_EQ(plugin.destroy(handle), 1);
    }
}

TEST_F(ExportsTest, DeadHandlesAreRefusedByEveryExport) {
    const ModPlugHandle destroyed = plugin.createEx("");
    ASSERT_NE(destroyed, 0u);
    plugin.destroy(destroyed);
    int levels[4] = {};
    // Zero is what a failed create gives, the second was live until just now, and the last two
    // were not obtained from createEx. Each must give 0 from every call.
    for (ModPlugHandle handle : {0u, destroyed, 17u, 0xffffffffu}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(plugin.setWindow(handle, nullptr), 0);
        EXPECT_EQ(plugin.load(handle, VobbelModulePath().c_str()), 0);
        EXPECT_EQ(plugin.getVUMeter(handle, levels, 4), 0);
        EXPECT_EQ(plugin.setCurrentPosition(handle, 1), 0);
        EXPECT_EQ(plugin.play(handle), 0);
        EXPECT_EQ(plugin.stop(handle), 0);
        EXPECT_EQ(plugin.destroy(handle), 0);
    }
}

TEST_F(ExportsTest, PositionsAreOrderNumbersFromOne) {
    const ModuleFacts facts = ReadModuleFacts(VobbelModulePath());
    ASSERT_TRUE(facts.loaded);
    // The table below uses position 2 as a valid one, so the module needs at least two orders.
    ASSERT_GT(facts.length, 1);
    const ModPlugHandle player = plugin.createEx("loop|true");
    ASSERT_EQ(plugin.setCurrentPosition(player, 1), 0) << "no module yet";
    ASSERT_EQ(plugin.load(player, VobbelModulePath().c_str()), 1);

    struct Case {
        int position;
        int result;
    };
    // Valid positions run from 1 to the module's length, both included: with a length of 10, the
    // positions 1, 2 and 10 give 1, while 0, -1 and 11 give 0. INT_MIN would overflow if one were
    // subtracted before the range check.
    const Case cases[] = {{1, 1},  {facts.length, 1}, {2, 1},       {0, 0},
                          {-1, 0}, {INT_MIN, 0},      {INT_MAX, 0}, {facts.length + 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(plugin.setCurrentPosition(player, c.position), c.result) << c.position;
    }
    EXPECT_EQ(plugin.destroy(player), 1);
}

TEST_F(ExportsTest, TheDemoSequenceWorksAndCanBeRepeated) {
    for (int round = 0; round < 3; ++round) {
        const ModPlugHandle player = plugin.createEx("loop|true");
        ASSERT_NE(player, 0u);
        int window = 0;
        EXPECT_EQ(plugin.setWindow(player, &window), 1);
        EXPECT_EQ(plugin.load(player, VobbelModulePath().c_str()), 1);
        EXPECT_EQ(plugin.setCurrentPosition(player, 1), 1);
        EXPECT_EQ(plugin.play(player), 1);
        EXPECT_EQ(plugin.play(player), 1) << "playing twice is harmless";
        // Filled with -1, which no level can be, so entries the call leaves alone can be told from
        // written ones.
        int levels[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        EXPECT_EQ(plugin.getVUMeter(player, levels, 8), 4) << "one level per channel";
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(levels[i], 0);
            EXPECT_LE(levels[i], 100);
        }
        EXPECT_EQ(levels[4], -1) << "nothing written past the channels";
        // A smaller room limits the count, here to 2 of the 4 channels.
        EXPECT_EQ(plugin.getVUMeter(player, levels, 2), 2);
        EXPECT_EQ(plugin.getVUMeter(player, nullptr, 4), 0);
        EXPECT_EQ(plugin.stop(player), 1);
        EXPECT_EQ(plugin.stop(player), 1);
        // Only the middle round destroys a playing instance; the third then shows that a new one
        // works after that.
        if (round == 1) {
            EXPECT_EQ(plugin.play(player), 1) << "destroyed while playing";
        }
        EXPECT_EQ(plugin.destroy(player), 1);
    }
}

TEST_F(ExportsTest, MissingOrDamagedModulesLeaveASilentWorkingPlayer) {
    const std::filesystem::path dir = ScratchDir("damaged");
    std::ifstream source(VobbelModulePath(), std::ios::binary);
    std::vector<char> module((std::istreambuf_iterator<char>(source)),
                             std::istreambuf_iterator<char>());
    // The cuts below copy up to 1084 bytes from the start; a shorter file would put their end
    // iterators past the data.
    ASSERT_GT(module.size(), 1084u);
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    const std::string text = "this is not a module, only some text\n";
    const Case cases[] = {
        {"empty.mod", {}},
        {"text.mod", std::vector<char>(text.begin(), text.end())},
        {"header-only.mod", std::vector<char>(module.begin(), module.begin() + 600)},
        {"no-patterns.mod", std::vector<char>(module.begin(), module.begin() + 1084)},
    };
    std::vector<std::string> paths = {(dir / "missing.mod").string()};
    for (const Case& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary)
            .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        paths.push_back((dir / c.name).string());
    }
    paths.push_back(dir.string()); // a folder

    const ModPlugHandle player = plugin.createEx("loop|true");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(plugin.load(player, path.c_str()), 0);
        EXPECT_EQ(plugin.setCurrentPosition(player, 1), 0);
        // From the second path on, the player held a good module before, so a 0 here also shows
        // that a failed load drops the old one.
        EXPECT_EQ(plugin.play(player), 0);
        int levels[4] = {};
        EXPECT_EQ(plugin.getVUMeter(player, levels, 4), 0);
        // Stopping gives 1 even with no module loaded, unlike play and setCurrentPosition.
        EXPECT_EQ(plugin.stop(player), 1);
        // A good module still loads into the same player afterwards.
        EXPECT_EQ(plugin.load(player, VobbelModulePath().c_str()), 1);
        EXPECT_EQ(plugin.play(player), 1);
    }
    EXPECT_EQ(plugin.load(player, nullptr), 0);
    EXPECT_EQ(plugin.destroy(player), 1);
    std::filesystem::remove_all(dir);
}

} // namespace
