// The module-player binding against real shared libraries that record every call made into them.
#include "music/module_player.h"
#include "music/platform_files.h"
#include "music/shared_library.h"

#include "call_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// Folders that each hold one variant of the recording player as npmod32.so (or .dll).
const char* const fullPlayer = RECORDING_PLAYER_FULL_DIR;
const char* const playerWithoutCreateEx = RECORDING_PLAYER_WITHOUT_CREATE_EX_DIR;
const char* const playerWhoseCreateExFails = RECORDING_PLAYER_CREATE_EX_FAILS_DIR;
const char* const playerWithCreateExOnly = RECORDING_PLAYER_CREATE_EX_ONLY_DIR;
const char* const folderWithoutPlayer = FOLDER_WITHOUT_PLAYER_DIR;

// An invented address that is only passed along and printed, never read through. windowText is the
// same number as the recorder's %#jx writes it, so the two have to change together.
void* const window = reinterpret_cast<void*>(std::uintptr_t{0x5a17});
const std::string windowText = "0x5a17";
const std::string module = "/srv/demo/vobbel.mod";
const std::string otherModule = "/srv/demo/other.mod";

// Gives each test a log of its own. Parameterised tests have slashes in their names, which would
// otherwise be taken for folders: the first scenario gets
// Binding-ModulePlayerScenario-MakesTheseCallsInThisOrder-StartThenShutdown.log.
std::string LogFile() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name) {
        if (c == '/') {
            c = '-';
        }
    }
    return (fs::path(testing::TempDir()) / (name + ".log")).string();
}

class ModulePlayerTest : public testing::Test {
protected:
    void SetUp() override {
        // The binding's state is static: bring it to Unloaded whatever an earlier test left.
        ShutdownMusic();
        // Follows the shutdown, because a library still loaded from an earlier test writes its
        // unloaded line when it goes, and that line must not land in the new log.
        StartCallLog(logFile);
    }
    void TearDown() override { ShutdownMusic(); }

    Log CallLog() const { return ReadCallLog(logFile); }

    const std::string logFile = LogFile();
};

// One started instance of the full player, as the log shows it.
Log Started(const std::string& handle, const std::string& path) {
    // The five calls of a successful start, in order. The recorder numbers its instances from 7
    // after each load, so a second start under the same load expects 8.
    return {"CreateEx(loop|true) = " + handle, "SetWindow(" + handle + ", " + windowText + ")",
            "Load(" + handle + ", " + path + ")", "SetCurrentPosition(" + handle + ", 1)",
            "Play(" + handle + ")"};
}

Log Concat(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct Scenario {
    const char* name;
    // Runs the binding's operations and gives the results of those that have one.
    std::function<std::vector<int>()> run;
    std::vector<int> results;
    // The entire log after run, so an extra call fails the test as surely as a missing one.
    Log calls;
};

// Has to stand below module, otherModule and windowText: the rows read those strings while the
// program starts up, and objects in one source file are initialised in the order they are written.
const Scenario scenarios[] = {
    {"StartThenShutdown",
     [] {
         const int loaded = LoadPlayerFrom(fullPlayer);
         const int started = StartMusic(module.c_str(), window);
         ShutdownMusic();
         return std::vector{loaded, started};
     },
     {1, 1},
     Concat({{"loaded"}, Started("7", module), {"Stop(7)", "Destroy(7)", "unloaded"}})},
    {"SecondShutdownCallsNothing",
     [] {
         const int loaded = LoadPlayerFrom(fullPlayer);
         const int started = StartMusic(module.c_str(), window);
         ShutdownMusic();
         ShutdownMusic();
         return std::vector{loaded, started};
     },
     {1, 1},
     Concat({{"loaded"}, Started("7", module), {"Stop(7)", "Destroy(7)", "unloaded"}})},
    {"ReloadAfterShutdownStartsAfresh",
     [] {
         std::vector<int> results;
         // The second round gets handle 7 again, which shows that the library really left the
         // process: its counter lives inside it, and a library that had stayed would hand out 8.
         for (int round = 0; round < 2; ++round) {
             results.push_back(LoadPlayerFrom(fullPlayer));
             results.push_back(StartMusic(module.c_str(), window));
             ShutdownMusic();
         }
         return results;
     },
     {1, 1, 1, 1},
     Concat({{"loaded"},
             Started("7", module),
             {"Stop(7)", "Destroy(7)", "unloaded", "loaded"},
             Started("7", module),
             {"Stop(7)", "Destroy(7)", "unloaded"}})},
    {"StartReplacesTheInstance",
     [] {
         const int loaded = LoadPlayerFrom(fullPlayer);
         const int first = StartMusic(module.c_str(), window);
         // The first instance is destroyed without a Stop before it, and only then is 8 created;
         // the library stays loaded throughout.
         const int second = StartMusic(otherModule.c_str(), window);
         ShutdownMusic();
         return std::vector{loaded, first, second};
     },
     {1, 1, 1},
     Concat({{"loaded"},
             Started("7", module),
             {"Destroy(7)"},
             Started("8", otherModule),
             {"Stop(8)", "Destroy(8)", "unloaded"}})},
    {"StopKeepsTheInstance",
     [] {
         const int loaded = LoadPlayerFrom(fullPlayer);
         const int started = StartMusic(module.c_str(), window);
         // The library stays loaded after this, so the restart creates 8 instead of 7. Unlike the
         // replacement above, Stop(7) now precedes Destroy(7).
         StopMusic();
         const int restarted = StartMusic(module.c_str(), window);
         ShutdownMusic();
         return std::vector{loaded, started, restarted};
     },
     {1, 1, 1},
     Concat({{"loaded"},
             Started("7", module),
             {"Stop(7)", "Destroy(7)"},
             Started("8", module),
             {"Stop(8)", "Destroy(8)", "unloaded"}})},
    {"FailedCreateLeavesOnlyTheUnload",
     [] {
         // Loading succeeds and only the start fails. A handle of 0 is no instance, so neither the
         // start nor the shutdown passes it to any other export.
         const int loaded = LoadPlayerFrom(playerWhoseCreateExFails);
         const int started = StartMusic(module.c_str(), window);
         ShutdownMusic();
         return std::vector{loaded, started};
     },
     {1, 0},
     {"loaded", "CreateEx(loop|true) = 0", "unloaded"}},
    {"LibraryWithoutCreateEx",
     [] {
         // A missing CreateEx does not make the load fail; it shows only when a start is tried,
         // which gives 0 without calling anything.
         const int loaded = LoadPlayerFrom(playerWithoutCreateEx);
         const int started = StartMusic(module.c_str(), window);
         ShutdownMusic();
         return std::vector{loaded, started};
     },
     {1, 0},
     {"loaded", "unloaded"}},
    {"LibraryWithCreateExOnlySkipsTheMissingCalls",
     [] {
         // A start counts as successful once it has a handle, even with every other export absent.
         // The second start still creates 8, but no Destroy(7) can be logged.
         const int loaded = LoadPlayerFrom(playerWithCreateExOnly);
         const int first = StartMusic(module.c_str(), window);
         const int second = StartMusic(module.c_str(), window);
         ShutdownMusic();
         return std::vector{loaded, first, second};
     },
     {1, 1, 1},
     {"loaded", "CreateEx(loop|true) = 7", "CreateEx(loop|true) = 8", "unloaded"}},
    {"MissingLibrary",
     [] {
         // With no library there is nobody to write, so the log file is never created; ReadCallLog
         // gives an empty list for a file it cannot open.
         const int loaded = LoadPlayerFrom(folderWithoutPlayer);
         const int started = StartMusic(module.c_str(), window);
         ShutdownMusic();
         return std::vector{loaded, started};
     },
     {0, 0},
     {}},
    {"EmptyFolderIsNoFolder", [] { return std::vector{LoadPlayerFrom("")}; }, {0}, {}},
    {"MissingModuleStillPlays",
     [] {
         const int loaded = LoadPlayerFrom(fullPlayer);
         // The recorder answers 1 to Load without opening the file, so this row pins down that the
         // binding passes the path on and does not refuse it by itself.
         const int started = StartMusic("/no/such/folder/vobbel.mod", window);
         ShutdownMusic();
         return std::vector{loaded, started};
     },
     {1, 1},
     Concat({{"loaded"},
             Started("7", "/no/such/folder/vobbel.mod"),
             {"Stop(7)", "Destroy(7)", "unloaded"}})},
    {"DoubledSeparatorPassedUnchanged",
     [] {
         const int loaded = LoadPlayerFrom(fullPlayer);
         // In memory this path has two backslashes after the colon, and the log must show both:
         // the binding hands over the bytes as they came.
         const int started = StartMusic("C:\\\\vobbel.mod", window);
         ShutdownMusic();
         return std::vector{loaded, started};
     },
     {1, 1},
     Concat({{"loaded"}, Started("7", "C:\\\\vobbel.mod"), {"Stop(7)", "Destroy(7)", "unloaded"}})},
};

// Names the scenario in test output in place of its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

class ModulePlayerScenario : public ModulePlayerTest,
                             public testing::WithParamInterface<Scenario> {};

TEST_P(ModulePlayerScenario, MakesTheseCallsInThisOrder) {
    const Scenario& scenario = GetParam();
    EXPECT_EQ(scenario.run(), scenario.results);
    EXPECT_EQ(CallLog(), scenario.calls);
}

INSTANTIATE_TEST_SUITE_P(Binding, ModulePlayerScenario, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario>& param) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name once, so a new row needs a unique name without spaces or
                             // dashes.
                             return std::string(param.param.name);
                         });

TEST_F(ModulePlayerTest, LoadsFromAFolderGivenWithATrailingSeparator) {
    const std::string folder = std::string(fullPlayer) + pathSeparator;
    EXPECT_EQ(LoadPlayerFrom(folder.c_str()), 1);
    ShutdownMusic();
    EXPECT_EQ(CallLog(), (Log{"loaded", "unloaded"}));
}

TEST_F(ModulePlayerTest, ShutdownInEveryStateEndsUnloaded) {
    // Loaded, Playing and Stopped; after each shutdown a new start finds no library.
    const std::vector<std::function<void()>> reach = {
        [] { LoadPlayerFrom(fullPlayer); },
        [] {
            LoadPlayerFrom(fullPlayer);
            StartMusic(module.c_str(), window);
        },
        [] {
            LoadPlayerFrom(fullPlayer);
            StartMusic(module.c_str(), window);
            StopMusic();
        },
    };
    for (const auto& step : reach) {
        step();
        ShutdownMusic();
        // A start that still held the library would log new calls and give 1. As it finds none,
        // unloaded stays the last line, which is all that is compared because the log grows over
        // the three steps.
        EXPECT_EQ(StartMusic(module.c_str(), window), 0);
        EXPECT_EQ(CallLog().back(), "unloaded");
    }
}

// The box names only the file; the loader's own reason names it too and tells a missing file
// from one that is no library.
TEST_F(ModulePlayerTest, APluginThatCannotBeLoadedGivesTheLoadersReason) {
    // Folders holding, under the plug-in's name: nothing, text, the first 4 KB of a working
    // plug-in (a broken copy, whose segments run past its end), and a FIFO that nobody writes.
    const fs::path scratch = fs::path(testing::TempDir()) / "unloadable-players";
    fs::remove_all(scratch);
    for (const char* folder : {"text", "cut_short", "fifo"}) {
        fs::create_directories(scratch / folder);
    }
    std::ofstream(scratch / "text" / playerLibraryFileName) << "not a library at all\n";
    {
        std::ifstream whole(fs::path(fullPlayer) / playerLibraryFileName, std::ios::binary);
        std::string start(4096, '\0');
        whole.read(start.data(), static_cast<std::streamsize>(start.size()));
        std::ofstream(scratch / "cut_short" / playerLibraryFileName, std::ios::binary) << start;
    }
    // Opening a FIFO for reading normally waits for a writer, so this folder also checks that the
    // load returns at all.
    ASSERT_EQ(mkfifo((scratch / "fifo" / playerLibraryFileName).c_str(), 0600), 0);

    std::set<std::string> reasons;
    for (const std::string& folder :
         {std::string(folderWithoutPlayer), (scratch / "text").string(),
          (scratch / "cut_short").string(), (scratch / "fifo").string()}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(LoadPlayerFrom(folder.c_str()), 0);
        const std::string reason = PlayerLoadFailure();
        const std::string path = folder + pathSeparator + playerLibraryFileName;
        EXPECT_EQ(reason.rfind(path + ": ", 0), 0u) << reason;
        // Two of the extra characters are the colon and space, so at least four must be left for
        // the reason itself.
        EXPECT_GT(reason.size(), path.size() + 5) << "says no more than the name: " << reason;
        // The path is cut off because four folders would otherwise give four different texts even
        // for one and the same reason.
        reasons.insert(reason.substr(path.size()));
    }
    EXPECT_EQ(reasons.size(), 4u) << "different faults told alike";
    EXPECT_EQ(CallLog(), Log{}) << "nothing was loaded";
    EXPECT_EQ(LoadPlayerFrom(""), 0);
    EXPECT_STRNE(PlayerLoadFailure(), "");
    EXPECT_EQ(LoadPlayerFrom(fullPlayer), 1);
    EXPECT_STREQ(PlayerLoadFailure(), "") << "a success leaves nothing to tell";
    fs::remove_all(scratch);
}

TEST(ProgramFolder, IsTheFolderOfThisExecutable) {
    EXPECT_EQ(fs::canonical(ProgramFolder()), fs::canonical(TEST_PROGRAM_DIR));
}

TEST_F(ModulePlayerTest, LoadPlayerIgnoresALibraryInTheWorkingDirectory) {
    // This program's folder has no player; the working directory has one and must not be used.
    const fs::path previous = fs::current_path();
    fs::current_path(fullPlayer);
    const int loaded = LoadPlayer();
    // Put back before the checks, as the working directory belongs to the whole process and later
    // tests would inherit it.
    fs::current_path(previous);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(CallLog(), Log{});
}

} // namespace
