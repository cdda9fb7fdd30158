// Files named like a module that are none: each is refused at once, nothing outside the plug-in
// runs, and the player stays silent. A module is data; whatever its bytes say, they never choose
// a program to run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module_file.h"
#include "pcm_stats.h"
#include "player.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The shape libxmp sends to "unrar" and "unmo3": a magic and at least 100 bytes.
std::string Packed(const std::string& magic) {
    return magic + std::string(300, '\0');
}

struct HostileFile {
    const char* name;
    std::function<void(const fs::path& module, const fs::path& scratch)> make;
};

const HostileFile hostileFiles[] = {
    {"fifo", [](const fs::path& module, const fs::path&) { mkfifo(module.c_str(), 0600); }},
    {"rar", [](const fs::path& module,
               const fs::path&) { WriteFile(module, Packed(std::string("Rar!\x1a\x07\x00", 7))); }},
    {"mo3", [](const fs::path& module,
               const fs::path&) { WriteFile(module, Packed(std::string("MO3\x03", 4))); }},
    {"symlink_to_dev_zero",
     [](const fs::path& module, const fs::path&) { fs::create_symlink("/dev/zero", module); }},
    {"symlink_to_directory",
     [](const fs::path& module, const fs::path& scratch) {
         fs::create_directory(scratch / "folder");
         fs::create_symlink(scratch / "folder", module);
     }},
    {"directory", [](const fs::path& module, const fs::path&) { fs::create_directory(module); }},
    {"empty", [](const fs::path& module, const fs::path&) { WriteFile(module, ""); }},
    // The header and the first patterns of the demo's module: the pattern data stops short.
    {"truncated",
     [](const fs::path& module, const fs::path&) {
         WriteFile(module, ReadFile(VobbelModulePath()).substr(0, 4096));
     }},
    // Sparse, so the test costs no disk space: a reader that took it whole would get zeros.
    {"larger_than_the_limit",
     [](const fs::path& module, const fs::path&) {
         WriteFile(module, "");
         fs::resize_file(module, npmod32::kMaxModuleFileBytes + 1);
     }},
};

// "unrar" and "unmo3" first on PATH, each leaving its name and arguments in a marker file.
class PlantedDepackers {
public:
    explicit PlantedDepackers(const fs::path& scratch) : marker_(scratch / "ran.txt") {
        const fs::path bin = scratch / "bin";
        fs::create_directory(bin);
        for (const char* tool : {"unrar", "unmo3"}) {
            WriteFile(bin / tool, "#!/bin/sh\necho \"$0 $*\" >> '" + marker_.string() + "'\n");
            fs::permissions(bin / tool, fs::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        saved_ = path == nullptr ? "" : path;
        setenv("PATH", (bin.string() + ":" + saved_).c_str(), 1);
    }
    ~PlantedDepackers() { setenv("PATH", saved_.c_str(), 1); }
    std::string Ran() const { return fs::exists(marker_) ? ReadFile(marker_) : ""; }

private:
    fs::path marker_;
    std::string saved_;
};

// Load on a thread of its own. A load that is still waiting after ten seconds is waiting for
// good (on a FIFO: for a writer), so the test opens the FIFO's other end to free it and fails.
bool LoadWithoutWaiting(npmod32::Player& player, const fs::path& module, bool& waited) {
    auto load = std::async(std::launch::async, [&] { return player.Load(module.c_str()); });
    waited = load.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
    if (waited) {
        const int writer = open(module.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            close(writer);
        }
    }
    return load.get();
}

TEST(HostileModules, EachIsRefusedAtOnceAndNothingRuns) {
    for (const HostileFile& hostile : hostileFiles) {
        SCOPED_TRACE(hostile.name);
        const fs::path scratch = ScratchDir(std::string("hostile-") + hostile.name);
        const PlantedDepackers depackers(scratch);
        const fs::path module = scratch / "vobbel.mod";
        hostile.make(module, scratch);
        ASSERT_TRUE(fs::exists(fs::symlink_status(module))) << "the case made no file";

        npmod32::Player player(npmod32::ParseOptions("loop|true"));
        bool waited = false;
        EXPECT_FALSE(LoadWithoutWaiting(player, module, waited));
        EXPECT_FALSE(waited) << "the load waited on the file";
        EXPECT_EQ(depackers.Ran(), "") << "a planted program ran";
        EXPECT_FALSE(player.HasModule());
        std::vector<std::int16_t> pcm(2 * 4096, 1234);
        player.Render(pcm.data(), 4096);
        EXPECT_EQ(Rms(pcm), 0.0);
        fs::remove_all(scratch);
    }
}

TEST(ModuleFile, ReadsARegularFileWholeUpToTheLimit) {
    const fs::path scratch = ScratchDir("module-file");
    const std::string demo = ReadFile(VobbelModulePath());
    WriteFile(scratch / "vobbel.mod", demo);
    fs::create_symlink(scratch / "vobbel.mod", scratch / "link.mod");
    for (const char* name : {"vobbel.mod", "link.mod"}) {
        SCOPED_TRACE(name);
        const auto bytes = npmod32::ReadModuleFile((scratch / name).c_str());
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), demo);
    }
    // Exactly at the limit is still read; one byte more is not.
    WriteFile(scratch / "limit.mod", "");
    fs::resize_file(scratch / "limit.mod", npmod32::kMaxModuleFileBytes);
    const auto atLimit = npmod32::ReadModuleFile((scratch / "limit.mod").c_str());
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(atLimit->size(), npmod32::kMaxModuleFileBytes);
    fs::resize_file(scratch / "limit.mod", npmod32::kMaxModuleFileBytes + 1);
    EXPECT_FALSE(npmod32::ReadModuleFile((scratch / "limit.mod").c_str()).has_value());
    EXPECT_FALSE(npmod32::ReadModuleFile((scratch / "missing.mod").c_str()).has_value());
    EXPECT_FALSE(npmod32::ReadModuleFile(nullptr).has_value());
    fs::remove_all(scratch);
}

TEST(ModuleBytes, TheDemoModuleFromMemoryPlaysAsFromItsFile) {
    const std::string demo = ReadFile(VobbelModulePath());
    npmod32::Player fromFile(npmod32::ParseOptions("loop|true"));
    npmod32::Player fromBytes(npmod32::ParseOptions("loop|true"));
    ASSERT_TRUE(fromFile.Load(VobbelModulePath().c_str()));
    ASSERT_TRUE(fromBytes.LoadFromMemory(demo.data(), demo.size()));
    EXPECT_EQ(fromBytes.Channels(), 4);
    EXPECT_EQ(fromBytes.SongLength(), fromFile.SongLength());
    std::vector<std::int16_t> a(2 * 44100), b(2 * 44100);
    fromFile.Render(a.data(), 44100);
    fromBytes.Render(b.data(), 44100);
    EXPECT_GT(Rms(b), 500.0);
    EXPECT_TRUE(a == b) << "the same second of music";
    EXPECT_FALSE(fromBytes.LoadFromMemory(nullptr, 0));
    EXPECT_FALSE(fromBytes.LoadFromMemory(demo.data(), 0));
    EXPECT_FALSE(fromBytes.HasModule()) << "a failed load leaves no module";
}

} // namespace
