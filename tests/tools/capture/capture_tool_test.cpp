// vornix-capture as its users run it: the built program, real files, ImageMagick to read back
// what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include "tool_runner.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

constexpr std::size_t frameBytes = 320 * 200;
const std::string capture = VORNIX_CAPTURE_PATH;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().lexically_relative(folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The files in the folder that a running program holds open, named or not: an unnamed file
// shows in /proc as "folder/#inode (deleted)". Descriptors may close while they are counted.
std::size_t OpenFilesIn(pid_t process, const fs::path& folder) {
    const fs::path descriptors = "/proc/" + std::to_string(process) + "/fd";
    std::error_code error;
    std::size_t count = 0;
    for (fs::directory_iterator entry(descriptors, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code unreadable;
        const std::string target = fs::read_symlink(entry->path(), unreadable).string();
        if (!unreadable && target.starts_with(folder.string() + "/")) {
            ++count;
        }
    }
    return count;
}

// Waits until the program holds at least `count` files in the folder open: a run well under
// way. The look that ended the wait is the one checked: a second look can see one fewer, as a
// finished PNG file is held by a second descriptor just before its first one closes, and a look
// that a loaded machine stretches over that moment misses both.
void AwaitOpenFiles(pid_t process, const fs::path& folder, std::size_t count) {
    std::size_t open = OpenFilesIn(process, folder);
    for (int attempt = 0; attempt < 1000 && open < count; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        open = OpenFilesIn(process, folder);
    }
    EXPECT_GE(open, count);
}

std::string Frame(const std::string& raw, std::size_t index) {
    return raw.substr(index * frameBytes, frameBytes);
}

// Palette indices to the RGB bytes ImageMagick gives for "rgb:-".
std::string ToRgb(const std::string& indices, const std::string& palette) {
    std::string rgb;
    rgb.reserve(indices.size() * 3);
    for (const char index : indices) {
        rgb.append(palette, static_cast<std::uint8_t>(index) * 3u, 3);
    }
    return rgb;
}

class CaptureToolTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vornix-capture-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string In(const std::string& name) const { return (folder / name).string(); }

    ToolRun Capture(const std::vector<std::string>& arguments) const {
        return RunTool(capture, arguments);
    }

    fs::path folder;
};

TEST_F(CaptureToolTest, HelpDescribesEveryOption) {
    const auto run = Capture({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    const std::vector<std::string> options = {
        "--frames", "--raw",   "--palette",   "--png",    "--gif",          "--video", "--quality",
        "--fps",    "--scale", "--no-aspect", "--module", "--video-format", "--help",  "--version"};
    for (const auto& option : options) {
        EXPECT_NE(run.standardOutput.find(option), std::string::npos) << option;
    }
    EXPECT_TRUE(FilesIn(folder).empty());
    // Every line fits a terminal of 80 columns, and the README's table has every option.
    const std::string readme = ReadFileBytes(VORNIX_README_PATH);
    std::istringstream lines(run.standardOutput);
    std::vector<std::string> described;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.starts_with("  --")) {
            described.push_back(line.substr(2, line.find(' ', 2) - 2));
            EXPECT_NE(readme.find("| `" + described.back()), std::string::npos)
                << described.back() << " is not in the README's table of options";
        }
    }
    std::sort(described.begin(), described.end());
    auto sorted = options;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(described, sorted);
}

TEST_F(CaptureToolTest, VersionNamesTheReleaseAndTheLicence) {
    const auto run = Capture({"--version"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_TRUE(run.standardOutput.starts_with("vornix-capture " VORNIX_PROJECT_VERSION "\n"))
        << run.standardOutput;
    EXPECT_NE(run.standardOutput.find("GNU General Public License"), std::string::npos);
    EXPECT_TRUE(FilesIn(folder).empty());
}

struct RefusedRequest {
    std::vector<std::string> arguments; // "{dir}" is the test's empty folder
    std::string message;                // after "vornix-capture: "; "{dir}" as above
};

// Every refusal exits 2 with one line that names the problem, and leaves the folder as it was,
// even when the same run also asked for outputs that could have been written.
TEST_F(CaptureToolTest, RefusesBadRequestsWithOneLineAndNoFiles) {
    const std::vector<std::string> goodRaw = {"--raw", "{dir}/good.raw"};
    const auto with = [&goodRaw](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), goodRaw.begin(), goodRaw.end());
        return arguments;
    };
    const std::vector<RefusedRequest> requests = {
        {{}, "no output chosen: give --raw, --palette, --png, --gif or --video (see --help)"},
        {{"--frames", "1-5"},
         "no output chosen: give --raw, --palette, --png, --gif or --video (see --help)"},
        {with({"--bogus"}), "unknown option '--bogus' (see --help)"},
        {with({"stray"}), "unexpected argument 'stray' (see --help)"},
        {{"--frames", "1-2", "--raw"}, "option '--raw' needs a value"},
        {with({"--raw", "{dir}/second.raw"}), "option '--raw' given twice"},
        {with({"--frames", "0"}), "bad frame range '0': frames are numbered from 1"},
        {with({"--frames", "5-3"}), "bad frame range '5-3': FIRST is greater than LAST"},
        {with({"--frames", "1-1000001"}),
         "bad frame range '1-1000001': LAST is greater than 1000000"},
        {with({"--frames", "1-99999999999"}),
         "bad frame range '1-99999999999': LAST is greater than 1000000"},
        {with({"--frames", "2000000"}), "bad frame range '2000000': N is greater than 1000000"},
        {with({"--frames", "1-2-3"}),
         "bad frame range '1-2-3': expected FIRST-LAST or N, in decimal digits"},
        {with({"--frames", "+4"}),
         "bad frame range '+4': expected FIRST-LAST or N, in decimal digits"},
        {with({"--frames", "-"}),
         "bad frame range '-': expected FIRST-LAST or N, in decimal digits"},
        {with({"--png", "{dir}/shot.png"}),
         "bad PNG file name pattern '{dir}/shot.png': no %d (it needs exactly one %d, such as "
         "frame-%05d.png; write %% for %)"},
        {with({"--png", "{dir}/%d-%d.png"}),
         "bad PNG file name pattern '{dir}/%d-%d.png': more than one %d (it needs exactly one "
         "%d, such as frame-%05d.png; write %% for %)"},
        {with({"--png", "{dir}/%s-%d.png"}),
         "bad PNG file name pattern '{dir}/%s-%d.png': only %d conversions are allowed (it "
         "needs exactly one %d, such as frame-%05d.png; write %% for %)"},
        {with({"--png", "{dir}/%d%n.png"}),
         "bad PNG file name pattern '{dir}/%d%n.png': only %d conversions are allowed (it needs "
         "exactly one %d, such as frame-%05d.png; write %% for %)"},
        {with({"--png", "{dir}/%5.2d.png"}),
         "bad PNG file name pattern '{dir}/%5.2d.png': only %d conversions are allowed (it "
         "needs exactly one %d, such as frame-%05d.png; write %% for %)"},
        {with({"--png", "{dir}/%100d.png"}),
         "bad PNG file name pattern '{dir}/%100d.png': the width is too large (it needs exactly "
         "one %d, such as frame-%05d.png; write %% for %)"},
        {with({"--png", "{dir}/%d%"}),
         "bad PNG file name pattern '{dir}/%d%': only %d conversions are allowed (it needs "
         "exactly one %d, such as frame-%05d.png; write %% for %)"},
        {with({"--gif", "-"}), "only --raw and --video can write to standard output ('-')"},
        // Videos.
        {with({"--video", "{dir}/v.avi"}),
         "cannot tell the video format of '{dir}/v.avi': the name must end in .mp4, .webm or "
         ".mkv (or give --video-format)"},
        {with({"--video", "{dir}/mp4"}),
         "cannot tell the video format of '{dir}/mp4': the name must end in .mp4, .webm or .mkv "
         "(or give --video-format)"},
        {with({"--video", "{dir}/v.mp4", "--video-format", "avi"}),
         "unknown video format 'avi': give mp4, webm or mkv"},
        {with({"--video", "{dir}/v.mp4", "--fps", "0"}),
         "option '--fps' needs a whole number from 1 to 70, not '0'"},
        {with({"--video", "{dir}/v.mp4", "--fps", "71"}),
         "option '--fps' needs a whole number from 1 to 70, not '71'"},
        {with({"--video", "{dir}/v.mp4", "--fps", "59.94"}),
         "option '--fps' needs a whole number from 1 to 70, not '59.94'"},
        {with({"--video", "{dir}/v.mp4", "--scale", "13"}),
         "option '--scale' needs a whole number from 1 to 12, not '13'"},
        {with({"--fps", "60"}), "option '--fps' is for --video only"},
        {with({"--video", "{dir}/v.mp4", "--quality", "best"}),
         "unknown quality 'best': give draft, upload or archive"},
        {with({"--quality", "draft"}), "option '--quality' is for --video only"},
        {with({"--no-aspect"}), "option '--no-aspect' is for --video only"},
        {with({"--scale", "2"}), "option '--scale' is for --png, --gif and --video only"},
        {with({"--video", "{dir}/v.mp4", "--scale", "2", "--scale", "3"}),
         "option '--scale' given twice"},
        {{"--video", "-"},
         "'--video -' needs --video-format webm or mkv, as standard output has no name to tell "
         "the format by"},
        {{"--video", "-", "--video-format", "mp4"},
         "an .mp4 video cannot go to standard output, as its index is written into the file "
         "last; use webm or mkv"},
        {{"--video", "-", "--video-format", "webm", "--raw", "-"},
         "--video and --raw would both write to standard output"},
        {{"--raw", "-", "--video", "/dev/stdout", "--video-format", "mkv"},
         "--raw and --video would both write to standard output"},
        {{"--raw", "/dev/fd/5", "--gif", "/proc/self/fd/5"},
         "--raw and --gif would both write '/proc/self/fd/5'"},
        // Outputs that cannot be written.
        {{"--raw", "{dir}/missing/x.raw"},
         "cannot write '{dir}/missing/x.raw': No such file or directory"},
        {with({"--png", "{dir}/missing/f-%03d.png", "--frames", "7-9"}),
         "cannot write '{dir}/missing/f-007.png': No such file or directory"},
        {with({"--gif", "{dir}/good.raw/x.gif"}),
         "cannot write '{dir}/good.raw/x.gif': Not a directory"},
        {with({"--palette", "{dir}/sub"}), "cannot write '{dir}/sub': Is a directory"},
    };
    for (const auto& request : requests) {
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        if (std::find(request.arguments.begin(), request.arguments.end(), "{dir}/good.raw/x.gif") !=
            request.arguments.end()) {
            // good.raw as a plain file stands in the way of a folder of that name.
            std::ofstream(In("good.raw")) << "in the way";
        }
        const auto before = FilesIn(folder);
        std::vector<std::string> arguments;
        for (const auto& argument : request.arguments) {
            arguments.push_back(ReplaceAll(argument, "{dir}", folder.string()));
        }
        const auto run = Capture(arguments);
        const std::string context = testing::PrintToString(request.arguments);
        EXPECT_EQ(run.exitStatus, 2) << context;
        EXPECT_EQ(run.standardError,
                  "vornix-capture: " + ReplaceAll(request.message, "{dir}", folder.string()) + "\n")
            << context;
        EXPECT_EQ(run.standardOutput, "") << context;
        EXPECT_EQ(FilesIn(folder), before) << context;
    }
}

// Standard output fails only once frames are written: the PNG file and the GIF begun before the
// failure must go as well.
TEST_F(CaptureToolTest, FailureDuringTheRunRemovesEveryOutput) {
    const auto run = RunTool(capture,
                             {"--frames", "1-30", "--png", In("p-%d.png"), "--gif", In("a.gif"),
                              "--palette", In("demo.pal"), "--raw", "-"},
                             "/dev/full");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError,
              "vornix-capture: cannot write to standard output: No space left on device\n");
    EXPECT_TRUE(FilesIn(folder).empty());
}

// An interrupted render removes its temporary files and ends by the signal it was given.
TEST_F(CaptureToolTest, InterruptedRunLeavesNoFiles) {
    const auto run = RunTool(capture,
                             {"--frames", "1-1000000", "--gif", In("long.gif"), "--png",
                              In("p-%d.png"), "--video", In("long.mkv"), "--scale", "1"},
                             {}, [this](pid_t child) {
                                 // The GIF's and the video's unfinished files, and some finished
                                 // PNGs.
                                 AwaitOpenFiles(child, folder, 5);
                                 kill(child, SIGTERM);
                             });
    EXPECT_EQ(run.endingSignal, SIGTERM);
    EXPECT_EQ(run.standardError, "");
    EXPECT_TRUE(FilesIn(folder).empty());
}

// A full disk, as a device (/dev/full) and as a file system that refuses to grow a file (a file
// size limit, with SIGXFSZ ignored as a full disk sends no signal): every output that fails
// gives one line and exit status 2, and takes the run's other outputs and temporary files with
// it, also those already complete.
TEST_F(CaptureToolTest, FullDiskFailsWithOneLineAndLeavesNoFiles) {
    struct FullDisk {
        std::vector<std::string> arguments; // "{dir}" is the test's folder
        int sizeLimit;                      // in blocks of 512 bytes; 0: the output is /dev/full
        std::string message;
    };
    const std::vector<FullDisk> cases = {
        {{"--gif", "/dev/full"}, 0, "cannot write '/dev/full': No space left on device"},
        {{"--png", "{dir}/p-%d.png", "--gif", "/dev/full"},
         0,
         "cannot write '/dev/full': No space left on device"},
        {{"--palette", "/dev/full"}, 0, "cannot write '/dev/full': No space left on device"},
        {{"--raw", "/dev/full", "--png", "{dir}/p-%d.png"},
         0,
         "cannot write '/dev/full': No space left on device"},
        {{"--gif", "{dir}/a.gif"}, 100, "cannot write '{dir}/a.gif': File too large"},
        // The PNG files (6 KB each) are complete when the GIF reaches the limit.
        {{"--png", "{dir}/p-%d.png", "--gif", "{dir}/a.gif"},
         100,
         "cannot write '{dir}/a.gif': File too large"},
        {{"--png", "{dir}/p-%d.png"}, 8, "cannot write '{dir}/p-1.png': File too large"},
        {{"--raw", "{dir}/a.raw", "--palette", "{dir}/demo.pal"},
         100,
         "cannot write '{dir}/a.raw': File too large"},
        {{"--video", "{dir}/a.mkv", "--scale", "1", "--png", "{dir}/p-%d.png"},
         100,
         "cannot write '{dir}/a.mkv': File too large"},
        {{"--video", "/dev/full", "--video-format", "webm", "--scale", "1"},
         0,
         "cannot write '/dev/full': No space left on device"},
    };
    for (const auto& disk : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::vector<std::string> arguments = {"--frames", "1-60"};
        for (const auto& argument : disk.arguments) {
            arguments.push_back(ReplaceAll(argument, "{dir}", folder.string()));
        }
        ToolRun run;
        if (disk.sizeLimit != 0) {
            const std::string limit =
                "trap '' XFSZ; ulimit -f " + std::to_string(disk.sizeLimit) + "; exec \"$@\"";
            arguments.insert(arguments.begin(), {"-c", limit, "sh", capture});
            run = RunTool("sh", arguments);
        } else {
            run = Capture(arguments);
        }
        const std::string context = testing::PrintToString(disk.arguments);
        EXPECT_EQ(run.exitStatus, 2) << context;
        EXPECT_EQ(run.standardError,
                  "vornix-capture: " + ReplaceAll(disk.message, "{dir}", folder.string()) + "\n")
            << context;
        EXPECT_TRUE(FilesIn(folder).empty()) << context << testing::PrintToString(FilesIn(folder));
    }
}

// A run is all or nothing: files that existed before it keep their contents when a later output
// fails, and when the run is interrupted, even those whose new version was already complete.
TEST_F(CaptureToolTest, FailedOrInterruptedRunKeepsEarlierFiles) {
    const std::vector<std::string> earlier = {"a.gif", "demo.pal", "p-1.png", "p-5.png"};
    const auto plantEarlierFiles = [&] {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& name : earlier) {
            std::ofstream(In(name)) << "earlier " << name;
        }
    };
    const auto expectEarlierFiles = [&](const std::string& context) {
        EXPECT_EQ(FilesIn(folder), earlier) << context;
        for (const auto& name : earlier) {
            EXPECT_EQ(ReadFileBytes(In(name)), "earlier " + name) << context << " " << name;
        }
    };

    plantEarlierFiles();
    const auto failed = RunTool(capture,
                                {"--frames", "1-30", "--palette", In("demo.pal"), "--gif",
                                 In("a.gif"), "--png", In("p-%d.png"), "--raw", "-"},
                                "/dev/full");
    EXPECT_EQ(failed.exitStatus, 2);
    EXPECT_EQ(failed.standardError,
              "vornix-capture: cannot write to standard output: No space left on device\n");
    expectEarlierFiles("failed run");

    plantEarlierFiles();
    const auto interrupted = RunTool(
        capture, {"--frames", "1-1000000", "--png", In("p-%d.png"), "--palette", In("demo.pal")},
        {}, [this](pid_t child) {
            // Waits until frame 5 and more are done, so p-5.png has a new version waiting: the
            // palette and seven PNGs.
            AwaitOpenFiles(child, folder, 8);
            kill(child, SIGINT);
        });
    EXPECT_EQ(interrupted.endingSignal, SIGINT);
    EXPECT_EQ(interrupted.standardError, "");
    expectEarlierFiles("interrupted run");

    // The last step fails: a folder appears where the GIF goes while the frames are rendered.
    // The palette put in place before it is taken back and the earlier one restored.
    plantEarlierFiles();
    const auto blocked = RunTool(
        capture, {"--frames", "1-3000", "--palette", In("demo.pal"), "--gif", In("new.gif")}, {},
        [&](pid_t child) {
            for (int attempt = 0; attempt < 1000 && OpenFilesIn(child, folder) < 2; ++attempt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            fs::create_directory(In("new.gif"));
        });
    EXPECT_EQ(blocked.exitStatus, 2);
    EXPECT_EQ(blocked.standardError,
              "vornix-capture: cannot write '" + In("new.gif") + "': Is a directory\n");
    fs::remove(In("new.gif"));
    expectEarlierFiles("run failing while its files are put in place");
}

// The temporary file's name does not grow with the output's own name, so every name the file
// system takes can be written; one longer than that is refused with the system's reason.
TEST_F(CaptureToolTest, LongestFileNamesAreWritten) {
    for (const std::size_t length : {248u, 250u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".raw";
        const auto run = Capture({"--frames", "3", "--raw", In(name)});
        EXPECT_EQ(run.exitStatus, 0) << length << run.standardError;
        EXPECT_EQ(ReadFileBytes(In(name)).size(), frameBytes) << length;
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{name}) << length;
        fs::remove(In(name));
    }
    const std::string tooLong = In(std::string(252, 'n') + ".raw");
    const auto refused = Capture({"--frames", "3", "--raw", tooLong, "--gif", In("a.gif")});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.standardError,
              "vornix-capture: cannot write '" + tooLong + "': File name too long\n");
    EXPECT_TRUE(FilesIn(folder).empty());
}

// Two outputs that would write one file are refused before anything is rendered, however the
// path is spelt, and also when a PNG file of the range is the other output.
TEST_F(CaptureToolTest, RefusesOneFileForTwoOutputs) {
    struct Clash {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Clash> clashes = {
        {{"--raw", "{dir}/x", "--gif", "{dir}/x"}, "--raw and --gif would both write '{dir}/x'"},
        {{"--palette", "{dir}/x", "--raw", "{dir}/./sub/../x"},
         "--palette and --raw would both write '{dir}/./sub/../x'"},
        {{"--frames", "7-12", "--png", "{dir}/f-%03d.png", "--gif", "{dir}/f-010.png"},
         "--png and --gif would both write '{dir}/f-010.png' (frame 10)"},
        {{"--frames", "7-12", "--png", "{dir}/sub/%d", "--palette", "{dir}/sub/7"},
         "--png and --palette would both write '{dir}/sub/7' (frame 7)"},
    };
    for (const auto& clash : clashes) {
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        std::vector<std::string> arguments;
        for (const auto& argument : clash.arguments) {
            arguments.push_back(ReplaceAll(argument, "{dir}", folder.string()));
        }
        const auto run = Capture(arguments);
        const std::string context = testing::PrintToString(clash.arguments);
        EXPECT_EQ(run.exitStatus, 2) << context;
        EXPECT_EQ(run.standardError,
                  "vornix-capture: " + ReplaceAll(clash.message, "{dir}", folder.string()) + "\n")
            << context;
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"sub"}) << context;
    }
    // A link, or a second name of a file, is still the one file.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(In("x")) << "earlier";
    fs::create_symlink("x", In("link"));
    fs::create_hard_link(In("x"), In("second"));
    for (const auto& [other, message] : std::vector<std::pair<std::string, std::string>>{
             {"link", "'" + In("x") + "' and '" + In("link") +
                          "' are one file, which two outputs "
                          "would write"},
             {"second", "'" + In("x") + "' and '" + In("second") +
                            "' are one file, which two outputs would write"}}) {
        const auto run = Capture({"--frames", "3", "--raw", In(other), "--gif", In("x")});
        EXPECT_EQ(run.exitStatus, 2) << other;
        EXPECT_EQ(run.standardError, "vornix-capture: " + message + "\n");
        EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"link", "second", "x"}));
        EXPECT_EQ(ReadFileBytes(In("x")), "earlier");
    }
    fs::remove_all(folder);
    fs::create_directories(folder);

    // Names of frames outside the range, and a file of the same name in another folder, are
    // other files.
    fs::create_directories(folder / "sub");
    const auto apart = Capture({"--frames", "7-12", "--png", In("f-%03d.png"), "--gif",
                                In("f-013.png"), "--raw", In("sub/f-010.png")});
    EXPECT_EQ(apart.exitStatus, 0) << apart.standardError;
}

// Frames FIRST-LAST are the frames FIRST to LAST of a run from frame 1, whether they are asked
// for as a range, as one number, or through standard output.
TEST_F(CaptureToolTest, RawFramesAreTheSliceOfAWholeRun) {
    const auto whole = Capture({"--frames", "1-400", "--raw", In("whole.raw")});
    ASSERT_EQ(whole.exitStatus, 0) << whole.standardError;
    EXPECT_EQ(whole.standardError, "");
    const std::string all = ReadFileBytes(In("whole.raw"));
    ASSERT_EQ(all.size(), 400 * frameBytes);

    const auto slice = Capture({"--frames", "371-400", "--raw", In("slice.raw")});
    ASSERT_EQ(slice.exitStatus, 0) << slice.standardError;
    const std::string sliceBytes = ReadFileBytes(In("slice.raw"));
    ASSERT_EQ(sliceBytes.size(), 30 * frameBytes);
    EXPECT_TRUE(sliceBytes == all.substr(370 * frameBytes));
    // The range must hold moving pictures, or equality above would prove little.
    EXPECT_NE(Frame(sliceBytes, 0), Frame(sliceBytes, 29));

    const auto piped = Capture({"--frames", "371-400", "--raw", "-"});
    ASSERT_EQ(piped.exitStatus, 0) << piped.standardError;
    EXPECT_TRUE(piped.standardOutput == sliceBytes);

    const auto single = Capture({"--frames=400", "--raw", In("single.raw")});
    ASSERT_EQ(single.exitStatus, 0) << single.standardError;
    EXPECT_TRUE(ReadFileBytes(In("single.raw")) == Frame(all, 399));

    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"single.raw", "slice.raw", "whole.raw"}));
}

// Renaming a finished file over a name is only right for a regular file: a pipe (or /dev/null)
// must receive the bytes, and a link must go on naming the file it named.
TEST_F(CaptureToolTest, PipesAndLinksAreWrittenThroughNotReplaced) {
    const auto reference = Capture({"--frames", "5-7", "--raw", "-"});
    ASSERT_EQ(reference.exitStatus, 0) << reference.standardError;
    ASSERT_EQ(reference.standardOutput.size(), 3 * frameBytes);

    const std::string fifo = In("frames.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&fifo, &received] { received = ReadFileBytes(fifo); });
    const auto piped = Capture({"--frames", "5-7", "--raw", fifo});
    reader.join();
    EXPECT_EQ(piped.exitStatus, 0) << piped.standardError;
    EXPECT_TRUE(received == reference.standardOutput);
    EXPECT_TRUE(fs::is_fifo(fifo));

    std::ofstream(In("target.raw")) << "old contents";
    fs::create_symlink("target.raw", In("link.raw"));
    const auto linked = Capture({"--frames", "5-7", "--raw", In("link.raw")});
    EXPECT_EQ(linked.exitStatus, 0) << linked.standardError;
    EXPECT_TRUE(fs::is_symlink(In("link.raw")));
    EXPECT_TRUE(ReadFileBytes(In("target.raw")) == reference.standardOutput);

    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"frames.fifo", "link.raw", "target.raw"}));
}

TEST_F(CaptureToolTest, PaletteFileHoldsTheDemoColours) {
    const auto run = Capture({"--frames", "1", "--palette", In("demo.pal")});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string palette = ReadFileBytes(In("demo.pal"));
    ASSERT_EQ(palette.size(), 768u);
    const auto colour = [&palette](int index) { return palette.substr(index * 3u, 3); };
    EXPECT_EQ(colour(0), std::string("\x00\x00\x00", 3));
    EXPECT_EQ(colour(1), "\xe1\x00\xdf"s);
    EXPECT_EQ(colour(18), "\xff\xff\x00"s);
    EXPECT_EQ(colour(30), "\xff\x00\x00"s);
    EXPECT_EQ(colour(215), "\xff\xff\xff"s);
}

std::string DescribeImage(const std::string& path, const std::string& format) {
    const auto run = RunTool("identify", {"-format", format, path});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    return run.standardOutput;
}

std::string ImageRgb(const std::vector<std::string>& arguments) {
    auto all = arguments;
    all.push_back("rgb:-");
    const auto run = RunTool("convert", all);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    return run.standardOutput;
}

TEST_F(CaptureToolTest, PngFilesAreIndexedPicturesOfTheFrames) {
    const auto run = Capture({"--frames", "399-401", "--png", In("shot-%%-%03d.png"), "--raw",
                              In("frames.raw"), "--palette", In("demo.pal")});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"demo.pal", "frames.raw", "shot-%-399.png",
                                                         "shot-%-400.png", "shot-%-401.png"}));
    const std::string raw = ReadFileBytes(In("frames.raw"));
    const std::string palette = ReadFileBytes(In("demo.pal"));
    ASSERT_EQ(raw.size(), 3 * frameBytes);
    for (int frame = 399; frame <= 401; ++frame) {
        const std::string png = In("shot-%-" + std::to_string(frame) + ".png");
        // %r, the class and colour space, ends in a space of its own.
        EXPECT_EQ(DescribeImage(png, "%m %w %h %z %r %[png:IHDR.color-type-orig]"),
                  "PNG 320 200 8 PseudoClass sRGB  3")
            << png;
        EXPECT_TRUE(ImageRgb({png}) == ToRgb(Frame(raw, frame - 399), palette)) << png;
    }
}

TEST_F(CaptureToolTest, GifPlaysEveryOnePointFourthFrameAtTwoCentiseconds) {
    const auto run = Capture({"--frames", "381-400", "--gif", In("demo.gif"), "--raw",
                              In("frames.raw"), "--palette", In("demo.pal")});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string raw = ReadFileBytes(In("frames.raw"));
    const std::string palette = ReadFileBytes(In("demo.pal"));
    ASSERT_EQ(raw.size(), 20 * frameBytes);

    // Picture k shows frame 381 + floor(1.4 k).
    const std::vector<std::size_t> shownOffsets = {0,  1,  2,  4,  5,  7,  8, 9,
                                                   11, 12, 14, 15, 16, 18, 19};
    std::string delays;
    for (std::size_t picture = 0; picture < shownOffsets.size(); ++picture) {
        delays += "2 ";
    }
    EXPECT_EQ(DescribeImage(In("demo.gif"), "%T "), delays);
    EXPECT_EQ(DescribeImage(In("demo.gif[0]"), "%m %w %h"), "GIF 320 200");
    // ImageMagick reports a loop count of 0 with or without the extension; the bytes tell.
    const std::string loopForever("\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 17);
    EXPECT_NE(ReadFileBytes(In("demo.gif")).find(loopForever), std::string::npos);

    const std::string pictures = ImageRgb({In("demo.gif"), "-coalesce"});
    ASSERT_EQ(pictures.size(), shownOffsets.size() * frameBytes * 3);
    for (std::size_t picture = 0; picture < shownOffsets.size(); ++picture) {
        EXPECT_TRUE(pictures.substr(picture * frameBytes * 3, frameBytes * 3) ==
                    ToRgb(Frame(raw, shownOffsets[picture]), palette))
            << "picture " << picture;
    }
}

// Every way a run can be stopped from outside: the signals a user, a terminal or a timer sends
// end it as Ctrl-C does, by that signal and with its files gone; a run killed outright cannot
// tidy up, and has nothing to tidy, as its files have no names until the run is complete.
TEST_F(CaptureToolTest, StoppedRunLeavesNoFiles) {
    for (const int signalNumber : {SIGINT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGKILL}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto run = RunTool(capture,
                                 {"--frames", "1-1000000", "--raw", In("a.raw"), "--gif",
                                  In("a.gif"), "--png", In("p-%d.png")},
                                 {}, [&](pid_t child) {
                                     AwaitOpenFiles(child, folder, 4);
                                     kill(child, signalNumber);
                                 });
        const std::string context = strsignal(signalNumber);
        EXPECT_EQ(run.endingSignal, signalNumber) << context;
        EXPECT_EQ(run.standardError, "") << context;
        EXPECT_TRUE(FilesIn(folder).empty()) << context << testing::PrintToString(FilesIn(folder));
    }
}

// A reader that has read enough and closes the pipe ends the run as it ends cat: by SIGPIPE,
// with nothing on stderr, and with the run's other files gone.
TEST_F(CaptureToolTest, ReaderClosingThePipeEndsTheRunQuietly) {
    for (const std::string output : {"--raw -", "--video - --video-format mkv --scale 1"}) {
        const std::string line = "\"$0\" --frames 1-3000 " + output + " --gif " + In("a.gif") +
                                 " | head -c 100 >/dev/null; echo ${PIPESTATUS[0]}";
        const auto run = RunTool("bash", {"-c", line, capture});
        EXPECT_EQ(run.standardOutput, "141\n") << output;
        EXPECT_EQ(run.standardError, "") << output;
        EXPECT_TRUE(FilesIn(folder).empty()) << output;
    }
}

// The names of descriptors the shell opened are written through them, as "-" is: a file
// opened for appending keeps what it held.
TEST_F(CaptureToolTest, DescriptorNamesAreWrittenThrough) {
    const auto reference = Capture({"--frames", "5-7", "--raw", "-"});
    ASSERT_EQ(reference.exitStatus, 0) << reference.standardError;
    for (const std::string name :
         {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/dev/fd/3", "/proc/self/fd/3"}) {
        std::ofstream(In("log.raw")) << "earlier";
        const std::string descriptor = name.ends_with("3") ? "3" : "1";
        const auto run = RunTool("sh", {"-c",
                                        "exec \"$0\" --frames 5-7 --raw " + name + " " +
                                            descriptor + ">>" + In("log.raw"),
                                        capture});
        EXPECT_EQ(run.exitStatus, 0) << name << run.standardError;
        EXPECT_TRUE(ReadFileBytes(In("log.raw")) == "earlier" + reference.standardOutput) << name;
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"log.raw"}) << name;
    }
}

// A link whose file does not exist yet stays a link, and its file is made.
TEST_F(CaptureToolTest, DanglingLinkReceivesTheFile) {
    const auto reference = Capture({"--frames", "5-7", "--raw", "-"});
    ASSERT_EQ(reference.exitStatus, 0) << reference.standardError;
    fs::create_directories(folder / "sub");
    fs::create_symlink("sub/new.raw", In("dangling.raw"));
    fs::create_symlink("../dangling.raw", In("sub/chain.raw"));
    const auto run = Capture({"--frames", "5-7", "--raw", In("sub/chain.raw")});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(fs::is_symlink(In("dangling.raw")));
    EXPECT_TRUE(fs::is_symlink(In("sub/chain.raw")));
    EXPECT_TRUE(ReadFileBytes(In("sub/new.raw")) == reference.standardOutput);
    EXPECT_EQ(FilesIn(folder),
              (std::vector<std::string>{"dangling.raw", "sub", "sub/chain.raw", "sub/new.raw"}));
}

// A file size limit is a full disk to the run, whether or not the shell ignores SIGXFSZ.
TEST_F(CaptureToolTest, FileSizeLimitIsReportedAsAFullDiskIs) {
    const auto run = RunTool("sh", {"-c", "ulimit -f 100; exec \"$@\"", "sh", capture, "--frames",
                                    "1-60", "--png", In("p-%d.png"), "--gif", In("a.gif")});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError,
              "vornix-capture: cannot write '" + In("a.gif") + "': File too large\n");
    EXPECT_TRUE(FilesIn(folder).empty()) << testing::PrintToString(FilesIn(folder));
}

// --scale enlarges the pictures too, each pixel into a sharp block as in the video.
TEST_F(CaptureToolTest, ScaleEnlargesPngAndGifIntoSharpBlocks) {
    const auto run = Capture({"--frames", "400", "--scale", "3", "--png", In("p-%d.png"), "--gif",
                              In("a.gif"), "--raw", In("frame.raw"), "--palette", In("demo.pal")});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string raw = ReadFileBytes(In("frame.raw"));
    ASSERT_EQ(raw.size(), frameBytes);
    std::string enlarged;
    for (std::size_t y = 0; y < 600; ++y) {
        for (std::size_t x = 0; x < 960; ++x) {
            enlarged += raw[y / 3 * 320 + x / 3];
        }
    }
    const std::string expected = ToRgb(enlarged, ReadFileBytes(In("demo.pal")));
    EXPECT_EQ(DescribeImage(In("p-400.png"), "%w %h %[png:IHDR.color-type-orig]"), "960 600 3");
    EXPECT_TRUE(ImageRgb({In("p-400.png")}) == expected);
    EXPECT_EQ(DescribeImage(In("a.gif[0]"), "%w %h"), "960 600");
    EXPECT_TRUE(ImageRgb({In("a.gif[0]")}) == expected);
}

// On a terminal a complete run ends with one line that sums it up.
TEST_F(CaptureToolTest, CompleteRunOnATerminalEndsWithASummary) {
    // script(1) gives the tool a terminal and copies what it shows.
    const auto run = RunTool(
        "script",
        {"-qfec", capture + " --frames 1-3 --raw " + In("a.raw") + " --palette " + In("demo.pal"),
         "/dev/null"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    const std::regex summary(
        "^vornix-capture: 3 frames, 2 files, 192\\.8 kB, [0-9]+\\.[0-9] s\r\n$");
    EXPECT_TRUE(std::regex_search(run.standardOutput, summary)) << run.standardOutput;
}

// Runs side by side into one folder under the same names each make their own files and put
// them in place whole: neither takes, removes or leaves behind a file of the other.
TEST_F(CaptureToolTest, RunsSideBySideKeepToTheirOwnFiles) {
    const auto reference = Capture({"--frames", "1-200", "--raw", "-"});
    ASSERT_EQ(reference.exitStatus, 0) << reference.standardError;
    const std::vector<std::string> arguments = {"--frames",  "1-200", "--raw",
                                                In("a.raw"), "--png", In("p-%d.png")};
    ToolRun second;
    std::thread other([&] { second = Capture(arguments); });
    const auto first = Capture(arguments);
    other.join();
    EXPECT_EQ(first.exitStatus, 0) << first.standardError;
    EXPECT_EQ(second.exitStatus, 0) << second.standardError;
    EXPECT_TRUE(ReadFileBytes(In("a.raw")) == reference.standardOutput);
    EXPECT_EQ(FilesIn(folder).size(), 201u) << testing::PrintToString(FilesIn(folder));
}

} // namespace
