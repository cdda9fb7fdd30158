// The native program's command line: what each option sets, and the one-line reason for
// anything it cannot use (the program then ends with exit status 2 before showing anything).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/native/options.h"

namespace {

// Puts a program name in front of the arguments, so that ParseOptions gets the argument vector
// main would pass, with the first real argument at index 1. Unlike main's, this vector has no null
// pointer after its last entry, so the count is its only bound. The result holds either the
// options or the reason for refusing them.
std::variant<NativeOptions, std::string> Parse(const std::vector<const char*>& arguments) {
    std::vector<const char*> argv{"vornix"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// One command line and every option value expected from it. The rows fill the fields by position,
// so changing their order would silently swap neighbouring bools or ints.
struct Accepted {
    std::vector<const char*> arguments;
    bool help;
    bool version;
    RendererChoice renderer;
    bool verbose;
    bool window;
    int windowWidth;
    int windowHeight;
    int displayIndex;
};

TEST(NativeOptions, SetWhatTheyName) {
    using enum RendererChoice;
    // The first row, with no arguments, pins the defaults. A bare --window leaves the size at 0 by
    // 0, and when an option is repeated the last one counts: display 0 and then 3 gives 3.
    const Accepted cases[] = {
        {{}, false, false, automatic, false, false, 0, 0, 0},
        {{"-h"}, true, false, automatic, false, false, 0, 0, 0},
        {{"--help"}, true, false, automatic, false, false, 0, 0, 0},
        {{"--version"}, false, true, automatic, false, false, 0, 0, 0},
        {{"--verbose", "--renderer", "cpu"}, false, false, cpu, true, false, 0, 0, 0},
        {{"--renderer=gpu"}, false, false, gpu, false, false, 0, 0, 0},
        {{"--window"}, false, false, automatic, false, true, 0, 0, 0},
        {{"--window=960x720"}, false, false, automatic, false, true, 960, 720, 0},
        {{"--window=320x200"}, false, false, automatic, false, true, 320, 200, 0},
        {{"--display", "1"}, false, false, automatic, false, false, 0, 0, 1},
        {{"--display=2", "--window"}, false, false, automatic, false, true, 0, 0, 2},
        {{"--display", "0", "--display", "3"}, false, false, automatic, false, false, 0, 0, 3},
    };
    for (const Accepted& expected : cases) {
        std::string line;
        for (const char* argument : expected.arguments) {
            line += std::string(" ") + argument;
        }
        SCOPED_TRACE("vornix" + line);
        const auto parsed = Parse(expected.arguments);
        // This must come before the std::get below, which throws on the wrong alternative. The
        // message is evaluated only on failure, when the variant holds the reason.
        ASSERT_TRUE(std::holds_alternative<NativeOptions>(parsed)) << std::get<std::string>(parsed);
        const NativeOptions& options = std::get<NativeOptions>(parsed);
        EXPECT_EQ(options.help, expected.help);
        EXPECT_EQ(options.version, expected.version);
        EXPECT_EQ(options.display.renderer, expected.renderer);
        EXPECT_EQ(options.display.verbose, expected.verbose);
        EXPECT_EQ(options.display.window, expected.window);
        EXPECT_EQ(options.display.windowWidth, expected.windowWidth);
        EXPECT_EQ(options.display.windowHeight, expected.windowHeight);
        EXPECT_EQ(options.display.displayIndex, expected.displayIndex);
    }
}

TEST(NativeOptions, RefuseWhatTheyCannotUseInOneLine) {
    // The size limits are tested one side at a time: 319x240 is one short of the accepted width
    // 320, and 640x199 one short of the accepted height 200. A window size must follow an equals
    // sign, so in "--window 960x720" the size is read as an option of its own. After --display,
    // "-1" is taken as its value and refused as a number.
    const struct {
        std::vector<const char*> arguments;
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-v"}, "unknown option '-v'"},
        {{"--window", "960x720"}, "unknown option '960x720'"},
        {{"--window="}, "bad window size ''"},
        {{"--window=960"}, "bad window size '960'"},
        {{"--window=960x"}, "bad window size '960x'"},
        {{"--window=319x240"}, "bad window size '319x240'"},
        {{"--window=640x199"}, "bad window size '640x199'"},
        {{"--window=16385x720"}, "bad window size '16385x720'"},
        {{"--window=960x720x2"}, "bad window size '960x720x2'"},
        {{"--window=+960x720"}, "bad window size '+960x720'"},
        {{"--display"}, "option --display needs a display number"},
        {{"--display", "-1"}, "bad display number '-1'"},
        {{"--display", "one"}, "bad display number 'one'"},
        {{"--display=1.5"}, "bad display number '1.5'"},
        {{"--display", "64"}, "bad display number '64'"},
        {{"--renderer"}, "option --renderer needs a value"},
        {{"--renderer", "fast"}, "unknown renderer 'fast'"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.reason);
        const auto parsed = Parse(refused.arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        const std::string& reason = std::get<std::string>(parsed);
        // Searching backwards from position 0 can match only at the start, so the reason must
        // begin with the expected text but may say more after it.
        EXPECT_EQ(reason.rfind(refused.reason, 0), 0u) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

// The help is read on a terminal: every line fits 80 columns, and it names every option, the
// files the program reads, the keys and the exit statuses.
TEST(NativeOptions, HelpFitsATerminalAndSaysWhatTheProgramNeeds) {
    const std::string help = optionsHelp;
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        // Stopping here also keeps the loop finite: npos + 1 wraps to 0, which would start again
        // at the first line.
        ASSERT_NE(end, std::string::npos) << "the help ends without a newline";
        // The newline is not counted, so a line may have 79 characters at most.
        EXPECT_LT(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
    for (const char* named :
         {"--window", "--window=WIDTHxHEIGHT", "--display N", "--renderer", "--verbose",
          "-h, --help", "vobbel.mod", "npmod32.so", "Escape", "Alt+Enter", "F12", "Exit status",
          "0 when", "1 when", "2 for", "255 when"}) {
        EXPECT_NE(help.find(named), std::string::npos) << named;
    }
}

} // namespace
