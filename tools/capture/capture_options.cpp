#include "capture_options.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <vector>

#include "capture_error.h"
#include "file_name_pattern.h"

namespace {

const char* const usageText =
    R"(Usage: vornix-capture [--frames FIRST-LAST] OUTPUT...

Renders the Vornix demo without a display and writes its frames to files. Frame N is the picture
the demo shows after N frames; frames before FIRST are rendered but not written.

Options:
  --frames FIRST-LAST  the frames to write, 1 <= FIRST <= LAST <= 1000000 (default 1-3000);
                       a single number N writes frame N alone
  --raw FILE           every frame as 64000 bytes of palette indices (320x200, rows top to
                       bottom), frames in order and nothing else; FILE "-" is standard output
  --palette FILE       the 256 palette colours as 768 bytes: red, green, blue for each entry
  --png PATTERN        one indexed PNG file per frame; PATTERN holds one %d for the frame
                       number, with optional flags and width (shots/frame-%05d.png);
                       write %% for a literal %
  --gif FILE           an animated GIF that loops forever, at 2 centiseconds a picture (50 per
                       second, the fastest rate browsers keep), showing every 1.4th frame so
                       that it plays at the demo's own 70 frames per second
  --help               show this text and exit

At least one of --raw, --palette, --png and --gif is required, each naming a file of its own.
Each file is written under a temporary name in its own folder, and all are renamed into place
once every output is complete: a failed or interrupted run leaves nothing behind, and files of
the same names as they were. Exit status: 0 on success, 1 when the demo cannot start, 2 for a bad command line or an
output that cannot be written.

Example, a GIF of the opening 20 seconds:
  vornix-capture --frames 1-1400 --gif vornix.gif
)";

std::optional<std::uint32_t> ParseFrameNumber(std::string_view text) {
    if (text.empty() || text.size() > 7) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

struct NamedOutput {
    std::string option;
    std::string path;
};

// The same file however it is spelt: ".", ".." and doubled slashes taken out of the absolute
// path. Links are not followed, so that parsing touches no file.
std::string NormalPath(const std::string& path) {
    std::error_code error;
    const auto folder = std::filesystem::current_path(error);
    return (folder / path).lexically_normal().string();
}

// The frame whose PNG file is `path`, if one of the range is.
std::optional<std::uint32_t> PngFrameNamed(const std::string& pattern, FrameRange frames,
                                           const std::string& path) {
    const auto parsed = FileNamePattern::Parse(pattern);
    // Where the number goes in the normal form of every name of the pattern: a marker that
    // lexically_normal keeps as it is.
    const std::string marked = NormalPath(parsed.Before() + '\x01' + parsed.After());
    const auto marker = marked.find('\x01');
    const std::string before = marked.substr(0, marker);
    const std::string after = marked.substr(marker + 1);
    const std::string wanted = NormalPath(path);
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
    if (!number || *number < frames.first || *number > frames.last ||
        NormalPath(parsed.Format(*number)) != wanted) {
        return std::nullopt;
    }
    return number;
}

// Two outputs into one file would lose one of them; refused before anything is written.
void CheckOutputsApart(const std::vector<NamedOutput>& outputs, FrameRange frames) {
    for (std::size_t later = 1; later < outputs.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const auto& a = outputs[earlier];
            const auto& b = outputs[later];
            const auto clash = [&](const std::string& path, const std::string& detail) {
                return CaptureError(a.option + " and " + b.option + " would both write '" + path +
                                    "'" + detail);
            };
            if (a.path == "-" || b.path == "-") {
                continue;
            }
            if (a.option == "--png" || b.option == "--png") {
                const auto& png = a.option == "--png" ? a : b;
                const auto& other = a.option == "--png" ? b : a;
                if (const auto frame = PngFrameNamed(png.path, frames, other.path)) {
                    throw clash(other.path, " (frame " + std::to_string(*frame) + ")");
                }
            } else if (NormalPath(a.path) == NormalPath(b.path)) {
                throw clash(b.path, "");
            }
        }
    }
}

void StoreOnce(std::optional<std::string>& slot, const std::string& option,
               const std::string& value) {
    if (slot) {
        throw CaptureError("option '" + option + "' given twice");
    }
    if (value.empty()) {
        throw CaptureError("option '" + option + "' needs a non-empty value");
    }
    slot = value;
}

} // namespace

FrameRange ParseFrameRange(const std::string& text) {
    const auto problem = [&text](const std::string& why) {
        return CaptureError("bad frame range '" + text + "': " + why);
    };
    const std::string_view view(text);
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
    if (*last > maximumFrameNumber) {
        throw problem("LAST is greater than " + std::to_string(maximumFrameNumber));
    }
    return {*first, *last};
}

CaptureOptions ParseCaptureOptions(std::span<const char* const> arguments) {
    CaptureOptions options;
    bool framesGiven = false;
    std::vector<NamedOutput> outputs;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        std::string option = arguments[index];
        std::optional<std::string> inlineValue;
        if (const auto equals = option.find('=');
            option.starts_with("--") && equals != std::string::npos) {
            inlineValue = option.substr(equals + 1);
            option.resize(equals);
        }
        const auto value = [&]() -> std::string {
            if (inlineValue) {
                return *inlineValue;
            }
            if (index + 1 >= arguments.size()) {
                throw CaptureError("option '" + option + "' needs a value");
            }
            return arguments[++index];
        };

        if (option == "--help" || option == "-h") {
            if (inlineValue) {
                throw CaptureError("option '" + option + "' takes no value");
            }
            options.help = true;
        } else if (option == "--frames") {
            if (framesGiven) {
                throw CaptureError("option '--frames' given twice");
            }
            options.frames = ParseFrameRange(value());
            framesGiven = true;
        } else if (option == "--raw") {
            StoreOnce(options.rawPath, option, value());
            outputs.push_back({option, *options.rawPath});
        } else if (option == "--palette") {
            StoreOnce(options.palettePath, option, value());
            outputs.push_back({option, *options.palettePath});
        } else if (option == "--png") {
            StoreOnce(options.pngPattern, option, value());
            FileNamePattern::Parse(*options.pngPattern);
            outputs.push_back({option, *options.pngPattern});
        } else if (option == "--gif") {
            StoreOnce(options.gifPath, option, value());
            outputs.push_back({option, *options.gifPath});
        } else if (option.starts_with("-")) {
            throw CaptureError("unknown option '" + option + "' (see --help)");
        } else {
            throw CaptureError("unexpected argument '" + option + "' (see --help)");
        }
    }
    if (options.help) {
        return options;
    }
    for (const auto* path : {&options.palettePath, &options.gifPath}) {
        if (*path == "-") {
            throw CaptureError("only --raw can write to standard output ('-')");
        }
    }
    if (!options.rawPath && !options.palettePath && !options.pngPattern && !options.gifPath) {
        throw CaptureError("no output chosen: give --raw, --palette, --png or --gif (see --help)");
    }
    CheckOutputsApart(outputs, options.frames);
    return options;
}

const char* CaptureUsage() {
    return usageText;
}
