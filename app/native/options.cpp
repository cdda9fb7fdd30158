/*
 * Walks the arguments once from left to right and fills a NativeOptions, or stops at the first
 * argument it cannot use and returns the reason as text. Plain flags are matched whole, while
 * --renderer and --display go through ValueOption, which may move the shared index past a separate
 * value. ReadRenderer and ReadWindowSize change their target only when the text is accepted. Later
 * arguments overwrite earlier ones, so the last value of a repeated option counts.
 */
#include "app/native/options.h"

#include <charconv>
#include <cstring>
#include <optional>

#include "app/version.h"

// The extern declarations in the header give this pointer and versionText external linkage; a
// const object without one would be local to this file.
const char* const optionsHelp =
    "Usage: vornix [OPTION]...\n"
    "Shows the demo full screen with its music.\n"
    "\n"
    "  --window                 start in a window (the one Alt+Enter gives)\n"
    "  --window=WIDTHxHEIGHT    start in a window of that size (--window=960x720)\n"
    "  --display N              show it on display N (0 is the first, as SDL counts\n"
    "                           them; --verbose lists them)\n"
    "  --renderer auto|gpu|cpu  how the picture reaches the screen: gpu through\n"
    "                           SDL's renderer, cpu scaled by the processor into\n"
    "                           the window; auto (the default) takes cpu where the\n"
    "                           renderer is a software one (llvmpipe, swrast)\n"
    "  --verbose                say on stderr which display and renderer were taken,\n"
    "                           and why the music is silent when it is\n"
    "  -h, --help               show this text and end\n"
    "  --version                show the version and licence and end\n"
    "\n"
    "Files: the music, vobbel.mod, is read from the folder vornix is started in;\n"
    "the module-player plug-in, npmod32.so, from the folder vornix itself is in.\n"
    "Without the music the demo runs silent; without the plug-in it does not start.\n"
    "\n"
    "Keys: Escape ends the demo; Alt+Enter switches between full screen and window;\n"
    "F12 saves the frame on screen as an 8-bit palette PNG in the folder vornix is\n"
    "started in, under the first free name of vornix-0001.png, vornix-0002.png, ...,\n"
    "and says which on stderr.\n"
    "\n"
    "Exit status: 0 when the demo ends, also after a start-up failure it has shown;\n"
    "1 when the picture could no longer be shown; 2 for an option it does not know;\n"
    "255 when its working folder cannot be resolved.\n";

const char* const versionText =
    "vornix " VORNIX_VERSION "\n"
    "Copyright 2026 The Vornix developers.\n"
    "Free software under the MIT licence (the file LICENSE); the libraries it uses are under\n"
    "their own licences, listed in its notices.\n";

namespace {

constexpr int maxWindowSide = 16384;
constexpr int maxDisplayIndex = 63;

bool ReadRenderer(const std::string& value, RendererChoice& choice) {
    const struct {
        const char* name;
        RendererChoice choice;
    } names[] = {{"auto", RendererChoice::automatic},
                 {"gpu", RendererChoice::gpu},
                 {"cpu", RendererChoice::cpu}};
    for (const auto& name : names) {
        // The whole name must match, case included: "GPU" finds no entry and choice keeps its
        // earlier value.
        if (value == name.name) {
            choice = name.choice;
            return true;
        }
    }
    return false;
}

// A whole number in [low, high] that is all of text.
std::optional<int> ReadNumber(std::string_view text, int low, int high) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars skips no spaces and takes no plus sign, and it reports empty or overflowing text
    // through error. The check on end refuses trailing characters: "12a" parses as 12 but stops at
    // the "a". A minus sign does parse, so "-1" is turned away by low.
    if (error != std::errc{} || end != text.data() + text.size() || number < low || number > high) {
        return std::nullopt;
    }
    return number;
}

// WIDTHxHEIGHT, each side at least the picture's and at most maxWindowSide.
bool ReadWindowSize(std::string_view value, DisplayOptions& display) {
    // The first x splits the text: "960x720" gives "960" and "720". In "960x720x2" the second part
    // is "720x2", which ReadNumber refuses because of what follows the number.
    const std::size_t times = value.find('x');
    if (times == std::string_view::npos) {
        return false;
    }
    const auto width = ReadNumber(value.substr(0, times), 320, maxWindowSide);
    const auto height = ReadNumber(value.substr(times + 1), 200, maxWindowSide);
    if (!width || !height) {
        return false;
    }
    // Both sides are stored only after both have passed, so a bad height never leaves a new width
    // behind.
    display.windowWidth = *width;
    display.windowHeight = *height;
    return true;
}

// An option that takes a value, as "--name value" or "--name=value". Nothing when argument is
// not this option; otherwise the value, or an empty optional inside when it is missing.
std::optional<std::optional<std::string>> ValueOption(const char* name, int argc,
                                                      const char* const* argv, int& index) {
    const std::string argument = argv[index];
    const std::string prefix = std::string(name) + "=";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "--display=2" gives "2", and "--display=" gives an empty string, which counts as a value
    // here and is left for the caller to refuse.
    if (argument.rfind(prefix, 0) == 0) {
        return std::optional<std::string>(argument.substr(prefix.size()));
    }
    if (argument != name) {
        return std::nullopt;
    }
    if (index + 1 < argc) {
        // Moving index uses up the value, so the loop in ParseOptions goes on after it. Whatever
        // comes next is taken, even another option: "--display --verbose" yields "--verbose" as
        // the display number, which ReadNumber then refuses.
        return std::optional<std::string>(argv[++index]);
    }
    // The outer optional is filled and the inner one empty: the option was recognised as the last
    // argument, with no value after it.
    return std::optional<std::string>();
}

} // namespace

std::variant<NativeOptions, std::string> ParseOptions(int argc, const char* const* argv) {
    NativeOptions options;
    DisplayOptions& display = options.display;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after --help and --version, so an unusable argument further along
            // still turns the result into an error.
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--verbose") {
            display.verbose = true;
        } else if (argument == "--window") {
            // The size is left as it is, so "--window=960x720 --window" keeps 960 by 720.
            display.window = true;
        } else if (argument.rfind("--window=", 0) == 0) {
            display.window = true;
            const std::string value = argument.substr(std::strlen("--window="));
            if (!ReadWindowSize(value, display)) {
                return "bad window size '" + value + "' (WIDTHxHEIGHT, from 320x200 to " +
                       std::to_string(maxWindowSide) + "x" + std::to_string(maxWindowSide) + ")";
            }
        } else if (const auto renderer = ValueOption("--renderer", argc, argv, index)) {
            // Reaching this branch means the name matched; the inner optional tells whether a
            // value came with it. ValueOption moves index only on a match, so trying --renderer
            // first does not disturb the test for --display.
            if (!*renderer) {
                return "option --renderer needs a value: auto, gpu or cpu";
            }
            if (!ReadRenderer(**renderer, display.renderer)) {
                return "unknown renderer '" + **renderer + "' (auto, gpu or cpu)";
            }
        } else if (const auto number = ValueOption("--display", argc, argv, index)) {
            if (!*number) {
                return "option --display needs a display number, 0 for the first";
            }
            const auto chosen = ReadNumber(**number, 0, maxDisplayIndex);
            if (!chosen) {
                return "bad display number '" + **number + "' (0 for the first, at most " +
                       std::to_string(maxDisplayIndex) + ")";
            }
            display.displayIndex = *chosen;
        } else {
            return "unknown option '" + argument + "'";
        }
    }
    return options;
}
