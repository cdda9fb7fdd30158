/*
 * Turns the command-line arguments into a CaptureOptions, throwing CaptureError at the first
 * problem, and builds the help text. ParseCaptureOptions matches each argument against two tables,
 * the settings here and captureOutputs, and stores a setting's value at once through its own
 * function. What depends on several arguments, such as the video's format or two outputs naming
 * one file, waits in a Reading and a list of outputs until the line has been read; CheckWholeLine
 * then settles it. CaptureUsage walks the same two tables, so an option added to either is both
 * parsed and listed.
 */
#include "tools/capture/capture_options.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "tools/capture/capture_error.h"
#include "tools/capture/capture_outputs.h"
#include "tools/capture/file_name_pattern.h"
#include "tools/capture/output_file.h"

namespace {

// What the whole command line settles once it has been read.
struct Reading {
    CaptureOptions options;
    // Kept as text until the end of the line: --video-format may come before --video, and
    // ChooseVideoFormat needs the video's path as well.
    std::optional<std::string> videoFormatName;
};

// An option that is not an output: the frames, the shape of the pictures, the music.
struct Setting {
    std::string option;
    std::string value; // empty for an option that takes none
    std::string help;
    std::vector<std::string_view> forOutputs; // empty: for any run
    // Runs while the arguments are still being read, so it may throw for a bad value but must not
    // rely on options that could follow.
    std::function<void(Reading& reading, const std::string& value)> store;
};

// "  --frames FIRST-LAST" has 21 characters, which leaves just the two spaces that HelpLine wants
// before column 23. The help text then has 57 columns up to lineWidth.
constexpr std::size_t helpColumn = 23;
constexpr std::size_t lineWidth = 80;

// A whole number in decimal digits alone. One too large for a frame number comes back as one
// past the largest, so that the message can name the limit.
std::optional<std::uint32_t> ParseFrameNumber(std::string_view text) {
    // An empty text contains no wrong character, so it needs a test of its own. Signs, spaces and
    // letters are refused, while leading zeros pass: "007" is 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char digit : text) {
        value = value * 10 + static_cast<std::uint32_t>(digit - '0');
        // Tested after each digit, so that a long row of digits stops at the first value past the
        // limit instead of being multiplied further.
        if (value > maximumFrameNumber) {
            return maximumFrameNumber + 1;
        }
    }
    return value;
}

// Shares the digits-only reading of ParseFrameNumber, so "-1", "+5" and "5x" get the same message
// as a number out of range. Neither limit may be negative, as both are compared unsigned, and
// `highest` must not exceed maximumFrameNumber, or a number beyond that would be taken for one
// past it.
int ParseWholeNumber(const std::string& option, const std::string& text, int lowest, int highest) {
    const auto number = ParseFrameNumber(text);
    if (!number || *number < static_cast<std::uint32_t>(lowest) ||
        *number > static_cast<std::uint32_t>(highest)) {
        throw CaptureError("option '" + option + "' needs a whole number from " +
                           std::to_string(lowest) + " to " + std::to_string(highest) + ", not '" +
                           text + "'");
    }
    return static_cast<int>(*number);
}

// Names must match exactly, so "Draft" is refused. A new quality needs a row here, and its name in
// the message below and in the help of --quality.
VideoQuality ParseQuality(const std::string& text) {
    const std::pair<const char*, VideoQuality> names[] = {
        {"draft", VideoQuality::draft},
        {"upload", VideoQuality::upload},
        {"archive", VideoQuality::archive},
    };
    for (const auto& [name, quality] : names) {
        if (text == name) {
            return quality;
        }
    }
    throw CaptureError("unknown quality '" + text + "': give draft, upload or archive");
}

// TakeValue passes an empty value on, as from "--raw=" or an empty argument. This refuses it where
// the value is a file name, which no later parsing step would reject for being empty.
void RequireValue(const std::string& option, const std::string& value) {
    if (value.empty()) {
        throw CaptureError("option '" + option + "' needs a non-empty value");
    }
}

// The order of the rows is their order in the help text. An empty second field also tells the
// parser that the option takes no value, so it must stay empty for such options and filled for the
// rest.
const std::vector<Setting> settings = {
    {"--frames",
     "FIRST-LAST",
     "the frames to write, 1 <= FIRST <= LAST <= " + std::to_string(maximumFrameNumber) +
         " (default 1-3000); a single number N writes frame N alone",
     {},
     [](Reading& reading, const std::string& value) {
         reading.options.frames = ParseFrameRange(value);
     }},
    {"--quality",
     "Q",
     "draft, upload or archive (default upload): how close the .mp4 or .webm picture stays "
     "to the lossless one, against the file's size and the encoding time; draft is the fastest",
     {"--video"},
     [](Reading& reading, const std::string& value) {
         reading.options.video.quality = ParseQuality(value);
     }},
    {"--fps",
     "N",
     "video pictures per second, 1 to " + std::to_string(demoFramesPerSecond) +
         " (default: each picture one demo frame); below that each picture is the frame on "
         "screen at its time",
     {"--video"},
     [](Reading& reading, const std::string& value) {
         reading.options.video.picturesPerSecond =
             ParseWholeNumber("--fps", value, 1, demoFramesPerSecond);
     }},
    {"--scale",
     "N",
     "enlarge each pixel to an N x N block, 1 to " + std::to_string(maximumScale) +
         " (default: 1 for PNG and GIF, for the video the largest that fits 1920x1440, shown "
         "at 4:3 as the monitor did)",
     {"--png", "--gif", "--video"},
     [](Reading& reading, const std::string& value) {
         reading.options.video.scale = ParseWholeNumber("--scale", value, 1, maximumScale);
     }},
    {"--no-aspect",
     "",
     "keep the video's pixels square: the picture is 320N x 200N",
     {"--video"},
     [](Reading& reading, const std::string&) { reading.options.video.squarePixels = true; }},
    {"--module",
     "FILE",
     "the music (default: vobbel.mod in the working folder, as the demo plays it, or else the "
     "one beside this program)",
     {"--video"},
     [](Reading& reading, const std::string& value) {
         RequireValue("--module", value);
         reading.options.video.modulePath = value;
     }},
    {"--video-format",
     "EXT",
     "mp4, webm or mkv, whatever the name of the video",
     {"--video"},
     [](Reading& reading, const std::string& value) { reading.videoFormatName = value; }},
    {"--help",
     "",
     "show this text and exit (also -h)",
     {},
     [](Reading& reading, const std::string&) { reading.options.help = true; }},
    {"--version",
     "",
     "show the version and licence and exit",
     {},
     [](Reading& reading, const std::string&) { reading.options.version = true; }},
};

// Finds whole names only: "--frame" does not stand for "--frames". The pointer is into the
// constant table, so it stays valid after the search; null means that the option is no setting.
const Setting* FindSetting(std::string_view option) {
    const auto found =
        std::find_if(settings.begin(), settings.end(),
                     [option](const Setting& each) { return each.option == option; });
    return found == settings.end() ? nullptr : &*found;
}

// The pointer is kept in ChosenOutput and leads to the row itself, not a copy, because its place
// in the array later gives the order of the outputs.
const CaptureOutput* FindOutput(std::string_view option) {
    const auto found =
        std::find_if(captureOutputs.begin(), captureOutputs.end(),
                     [option](const CaptureOutput& each) { return each.option == option; });
    return found == captureOutputs.end() ? nullptr : &*found;
}

// "--a", "--a and --b", "--a, --b and --c".
std::string ListOfOptions(const std::vector<std::string_view>& options, const char* last) {
    std::string list;
    for (std::size_t index = 0; index < options.size(); ++index) {
        if (index > 0) {
            // With three options, index 1 adds ", " and index 2 adds " and "; with two, index 1 is
            // already the last, so no comma appears.
            list += index + 1 == options.size() ? std::string(" ") + last + " " : ", ";
        }
        list += options[index];
    }
    return list;
}

// The same file however it is spelt: ".", ".." and doubled slashes taken out of the absolute
// path. Links are not followed, so that parsing touches no file.
std::string NormalPath(const std::string& path) {
    std::error_code error;
    // If the working folder cannot be read, this is empty and a relative path stays relative. An
    // absolute `path` replaces the folder when the two are joined.
    const auto folder = std::filesystem::current_path(error);
    return (folder / path).lexically_normal().string();
}

// The frame whose PNG file is `path`, if one of the range is.
std::optional<std::uint32_t> PngFrameNamed(const std::string& pattern, FrameRange frames,
                                           const std::string& path) {
    // With the pattern "shots/%03d.png" and the path "./shots/007.png", the text between the
    // normal forms of "shots/" and ".png" is "007", which gives frame 7. Working back from the
    // name avoids formatting a name for every frame of a long range.
    const auto parsed = FileNamePattern::Parse(pattern);
    // Where the number goes in the normal form of every name of the pattern: a marker that
    // lexically_normal keeps as it is.
    const std::string marked = NormalPath(parsed.Before() + '\x01' + parsed.After());
    const auto marker = marked.find('\x01');
    const std::string before = marked.substr(0, marker);
    const std::string after = marked.substr(marker + 1);
    const std::string wanted = NormalPath(path);
    // The length test comes first because the two ends could overlap: for "a%da.png" the path
    // "a.png" starts with "a" and ends with "a.png", yet has no room for a number, and the length
    // computed for `digits` below would wrap round.
    if (wanted.size() < before.size() + after.size() || !wanted.starts_with(before) ||
        !wanted.ends_with(after)) {
        return std::nullopt;
    }
    // The digits with the padding that flags and a width can add.
    std::string_view digits(wanted);
    digits = digits.substr(before.size(), digits.size() - before.size() - after.size());
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && digits.back() == ' ') {
        digits.remove_suffix(1);
    }
    const auto number = ParseFrameNumber(digits);
    // Formatting the number again settles the match. For "%03d.png" the path "7.png" also yields
    // 7, but frame 7 is written as "007.png", so the two do not collide.
    if (!number || *number < frames.first || *number > frames.last ||
        NormalPath(parsed.Format(*number)) != wanted) {
        return std::nullopt;
    }
    return number;
}

// Two outputs into one file would lose one of them; refused before anything is written.
void CheckOutputsApart(const std::vector<ChosenOutput>& outputs, FrameRange frames) {
    // Compares each pair once, with `earlier` before `later`, so the message names the options in
    // the order of the list it is given.
    for (std::size_t later = 1; later < outputs.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const auto& a = outputs[earlier];
            const auto& b = outputs[later];
            const std::string both =
                std::string(a.output->option) + " and " + std::string(b.output->option);
            // Standard output and the names of open descriptors are written through the
            // descriptor.
            const auto descriptorA = OutputDescriptor(a.path);
            const auto descriptorB = OutputDescriptor(b.path);
            if (descriptorA && descriptorA == descriptorB) {
                throw CaptureError(both + (*descriptorA == 1
                                               ? std::string(" would both write to standard output")
                                               : " would both write '" + b.path + "'"));
            }
            // Only one of the two goes through a descriptor, so there is no pair of file names to
            // compare.
            if (descriptorA || descriptorB) {
                continue;
            }
            // At most one of the pair is a pattern: a single row of captureOutputs has
            // oneFileAFrame set, and no option can be given twice. A second such row would need a
            // comparison of two patterns here.
            if (a.output->oneFileAFrame || b.output->oneFileAFrame) {
                const auto& pattern = a.output->oneFileAFrame ? a : b;
                const auto& other = a.output->oneFileAFrame ? b : a;
                if (const auto frame = PngFrameNamed(pattern.path, frames, other.path)) {
                    throw CaptureError(both + " would both write '" + other.path + "' (frame " +
                                       std::to_string(*frame) + ")");
                }
            } else if (NormalPath(a.path) == NormalPath(b.path)) {
                throw CaptureError(both + " would both write '" + b.path + "'");
            }
        }
    }
}

// A format named by --video-format wins over the extension, so "--video film.mp4 --video-format
// mkv" gives an mkv video in film.mp4. Without it the extension decides, and "-" has none.
VideoFormat ChooseVideoFormat(const std::string& path, const std::optional<std::string>& named) {
    if (named) {
        const auto format = VideoFormatForExtension(*named);
        if (!format) {
            throw CaptureError("unknown video format '" + *named + "': give mp4, webm or mkv");
        }
        // Refused during parsing, before any frame is rendered, since such a format cannot be
        // finished on a stream.
        if (path == "-" && !format->streams) {
            throw CaptureError(std::string("an ") + format->extension +
                               " video cannot go to standard output, as its index is written "
                               "into the file last; use webm or mkv");
        }
        return *format;
    }
    if (path == "-") {
        throw CaptureError("'--video -' needs --video-format webm or mkv, as standard output has "
                           "no name to tell the format by");
    }
    const auto format = VideoFormatForName(path);
    if (!format) {
        throw CaptureError("cannot tell the video format of '" + path + "': the name must end in " +
                           VideoExtensionList() + " (or give --video-format)");
    }
    return *format;
}

// The checks that need the whole command line, on outputs in the order they were given.
void CheckWholeLine(Reading& reading, const std::vector<ChosenOutput>& outputs,
                    const std::vector<std::string>& given) {
    // Both lists are gathered from the table, so the messages below stay right when a row is added
    // or its toStandardOutput changes.
    std::vector<std::string_view> toStandardOutput;
    std::vector<std::string_view> all;
    for (const auto& output : captureOutputs) {
        all.push_back(output.option);
        if (output.toStandardOutput) {
            toStandardOutput.push_back(output.option);
        }
    }
    for (const auto& chosen : outputs) {
        if (chosen.path == "-" && !chosen.output->toStandardOutput) {
            throw CaptureError("only " + ListOfOptions(toStandardOutput, "and") +
                               " can write to standard output ('-')");
        }
    }
    if (outputs.empty()) {
        throw CaptureError("no output chosen: give " + ListOfOptions(all, "or") + " (see --help)");
    }
    const auto chosen = [&outputs](std::string_view option) {
        return std::find_if(outputs.begin(), outputs.end(), [option](const ChosenOutput& each) {
            return each.output->option == option;
        });
    };
    // `given` holds outputs too; FindSetting returns null for those and they are passed over. A
    // setting is accepted when at least one output it serves was chosen: --scale with --raw alone
    // is refused, but with --raw and --gif it passes.
    for (const auto& option : given) {
        const Setting* setting = FindSetting(option);
        if (setting && !setting->forOutputs.empty() &&
            std::none_of(
                setting->forOutputs.begin(), setting->forOutputs.end(),
                [&](std::string_view output) { return chosen(output) != outputs.end(); })) {
            throw CaptureError("option '" + option + "' is for " +
                               ListOfOptions(setting->forOutputs, "and") + " only");
        }
    }
    // Done after the check above, which has already refused a --video-format without --video;
    // otherwise the name would be dropped without a word.
    if (const auto video = chosen("--video"); video != outputs.end()) {
        reading.options.video.format = ChooseVideoFormat(video->path, reading.videoFormatName);
    }
    // Needs the final frame range, as it decides which PNG names are taken: with frames 1-10, a
    // file named like frame 11 is free for another output.
    CheckOutputsApart(outputs, reading.options.frames);
}

// The words of `text` filled into lines of at most lineWidth columns, from `column` on the
// first line and from `indent` on the next.
std::string Fill(std::string_view text, std::size_t indent, std::size_t column) {
    std::string filled;
    bool lineHasWords = false;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // At column 75 a word of four letters still fits, as 75 + 1 + 4 is 80; one of five moves
        // to the next line. Without lineHasWords, a word longer than a whole line would leave an
        // empty line before it.
        if (lineHasWords && column + 1 + word.size() > lineWidth) {
            filled += '\n' + std::string(indent, ' ');
            column = indent;
            lineHasWords = false;
        }
        if (lineHasWords) {
            filled += ' ';
            ++column;
        }
        filled += word;
        column += word.size();
        lineHasWords = true;
    }
    return filled + '\n';
}

// "  --option VALUE", then the help from helpColumn on, or on the next line when the option
// leaves no room.
std::string HelpLine(std::string_view option, std::string_view value, std::string_view help) {
    std::string line = "  " + std::string(option);
    if (!value.empty()) {
        line += ' ' + std::string(value);
    }
    // Two spaces at least must separate the option from its help, so up to 21 characters share the
    // line and 22 or more push the help down. Either way Fill starts at helpColumn.
    if (line.size() + 2 > helpColumn) {
        line += '\n';
        line.append(helpColumn, ' ');
    } else {
        line.resize(helpColumn, ' ');
    }
    return line + Fill(help, helpColumn, helpColumn);
}

struct Argument {
    std::string option;
    std::optional<std::string> inlineValue; // from "--option=value"
};

Argument SplitArgument(const std::string& text) {
    // Splits at the first equals sign, so "--raw=a=b" means the file "a=b". Only words with two
    // dashes are split; others are looked up whole.
    if (const auto equals = text.find('='); text.starts_with("--") && equals != std::string::npos) {
        return {text.substr(0, equals), text.substr(equals + 1)};
    }
    return {text == "-h" ? "--help" : text, std::nullopt};
}

// The option's value, from the argument itself or the next one, which is then used up.
std::string TakeValue(const std::string& option, const std::optional<std::string>& inlineValue,
                      bool takesValue, std::span<const char* const> arguments, std::size_t& index) {
    if (!takesValue) {
        // An empty inline value counts as well: "--help=" is refused, since the optional is set
        // even though its text is empty.
        if (inlineValue) {
            throw CaptureError("option '" + option + "' takes no value");
        }
        return {};
    }
    if (inlineValue) {
        return *inlineValue;
    }
    // The next argument is taken whatever it looks like: "-" must pass for standard output, and in
    // "--raw --gif" the file is called "--gif".
    if (index + 1 >= arguments.size()) {
        throw CaptureError("option '" + option + "' needs a value");
    }
    // Moves the caller's loop index on, so that the value is not read again as an option.
    return arguments[++index];
}

} // namespace

FrameRange ParseFrameRange(const std::string& text) {
    const auto problem = [&text](const std::string& why) {
        return CaptureError("bad frame range '" + text + "': " + why);
    };
    const std::string_view view(text);
    // Split at the first dash: "1-2-3" leaves "2-3" as the last number, which is refused for its
    // dash, and "-5" leaves the first one empty. Without a dash, "7" serves as both ends.
    const auto dash = view.find('-');
    const auto first = ParseFrameNumber(view.substr(0, dash));
    const auto last =
        dash == std::string_view::npos ? first : ParseFrameNumber(view.substr(dash + 1));
    if (!first || !last) {
        throw problem("expected FIRST-LAST or N, in decimal digits");
    }
    if (*first < 1) {
        throw problem("frames are numbered from 1");
    }
    if (*first > *last) {
        throw problem("FIRST is greater than LAST");
    }
    // Checking LAST is enough, as FIRST is known not to exceed it. When both are too large,
    // ParseFrameNumber gives the same number for both, so they pass the order check and the
    // message names the limit.
    if (*last > maximumFrameNumber) {
        throw problem(std::string(dash == std::string_view::npos ? "N" : "LAST") +
                      " is greater than " + std::to_string(maximumFrameNumber));
    }
    return {*first, *last};
}

CaptureOptions ParseCaptureOptions(std::span<const char* const> arguments) {
    Reading reading;
    std::vector<ChosenOutput> outputs; // in the order given
    std::vector<std::string> given;    // each option once, but for the questions
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        auto [option, inlineValue] = SplitArgument(arguments[index]);
        const Setting* setting = FindSetting(option);
        const CaptureOutput* output = FindOutput(option);
        if (!setting && !output) {
            throw CaptureError((option.starts_with("-") ? "unknown option '" + option
                                                        : "unexpected argument '" + option) +
                               "' (see --help)");
        }
        // The two questions may be repeated; everything else is recorded, both to find repeats and
        // for the check of settings against outputs.
        if (option != "--help" && option != "--version") {
            if (std::find(given.begin(), given.end(), option) != given.end()) {
                throw CaptureError("option '" + option + "' given twice");
            }
            given.push_back(option);
        }
        // An argument that is no setting is an output here, and outputs take a value without
        // exception.
        const bool takesValue = !setting || !setting->value.empty();
        const std::string value = TakeValue(option, inlineValue, takesValue, arguments, index);
        if (setting) {
            setting->store(reading, value);
            continue;
        }
        RequireValue(option, value);
        if (output->oneFileAFrame) {
            // Called only for the error it throws on a bad pattern; PngFrameNamed parses the
            // pattern again when it needs the parts.
            FileNamePattern::Parse(value);
        }
        outputs.push_back({output, value});
    }
    // Comes after the loop, so an unknown option or a bad value is still reported when --help is
    // on the line. The outputs are not filled in for such a request.
    if (reading.options.help || reading.options.version) {
        return reading.options;
    }
    CheckWholeLine(reading, outputs, given);
    reading.options.outputs = outputs;
    // Sorted only after the checks, whose messages follow the order typed. The pointers lead into
    // one array, so their order is that of the table: "--gif a.gif --raw b" puts --raw first.
    std::sort(reading.options.outputs.begin(), reading.options.outputs.end(),
              [](const ChosenOutput& a, const ChosenOutput& b) {
                  return std::less<const CaptureOutput*>()(a.output, b.output);
              });
    return reading.options;
}

std::string CaptureUsage() {
    std::string usage = "Usage: vornix-capture [--frames FIRST-LAST] OUTPUT...\n\n";
    usage += Fill("Renders the Vornix demo without a display and writes its frames to files. "
                  "Frame N is the picture the demo shows after N frames; frames before FIRST "
                  "are rendered but not written.",
                  0, 0);
    usage += "\nOutputs, at least one, each naming a file of its own:\n";
    for (const auto& output : captureOutputs) {
        usage += HelpLine(output.option, output.value, output.help);
    }
    usage += "\nOptions:\n";
    for (const auto& setting : settings) {
        usage += HelpLine(setting.option, setting.value, setting.help);
    }
    usage += '\n';
    usage += Fill("Each file is written unnamed in its own folder, and all are given their "
                  "names once every output is complete: a failed or interrupted run leaves "
                  "nothing behind, and files of the same names as they were. Exit status: 0 on "
                  "success, 1 when the demo cannot start, 2 for a bad command line or an output "
                  "that cannot be written.",
                  0, 0);
    // At 70 frames per second 1400 frames last 20 seconds and 8400 last 120, so the ranges and the
    // sentence above them must change together.
    usage += "\nExamples, a GIF of the opening 20 seconds and a video of the first two minutes:\n"
             "  vornix-capture --frames 1-1400 --gif vornix.gif\n"
             "  vornix-capture --frames 1-8400 --video vornix.mp4\n";
    return usage;
}
