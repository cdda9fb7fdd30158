#include "tools/capture/capture_options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <vector>

#include "tools/capture/capture_error.h"
#include "tools/capture/file_name_pattern.h"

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
  --video FILE         a video with the music, by the extension: .mp4 (H.264 and AAC),
                       .webm (VP9 and Opus) or .mkv (lossless: FFV1 and FLAC); FILE "-" is
                       standard output (with --video-format webm or mkv)
  --fps N              video pictures per second, 1 to 70 (default 70: each picture one demo
                       frame); below 70 each picture is the frame on screen at its time
  --scale N            enlarge each pixel N times, 1 to 12 (default: the largest that fits
                       1920x1440), then show the picture at 4:3 as the monitor did
  --no-aspect          keep square pixels: the picture is 320N x 200N
  --module FILE        the music (default: vobbel.mod in the working folder, as the demo
                       plays it, or else the one beside this program)
  --video-format EXT   mp4, webm or mkv, whatever the name of the video
  --help               show this text and exit
  --version            show the version and licence and exit

At least one of --raw, --palette, --png, --gif and --video is required, each naming a file of its own.
Each file is written under a temporary name in its own folder, and all are renamed into place
once every output is complete: a failed or interrupted run leaves nothing behind, and files of
the same names as they were. Exit status: 0 on success, 1 when the demo cannot start, 2 for a bad command line or an
output that cannot be written.

Examples, a GIF of the opening 20 seconds and a video of the first two minutes:
  vornix-capture --frames 1-1400 --gif vornix.gif
  vornix-capture --frames 1-8400 --video vornix.mp4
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
            if (a.path == "-" && b.path == "-") {
                throw CaptureError(a.option + " and " + b.option +
                                   " would both write to standard output");
            }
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

VideoFormat ChooseVideoFormat(const std::string& path, const std::optional<std::string>& named) {
    if (named) {
        const auto format = VideoFormatForExtension(*named);
        if (!format) {
            throw CaptureError("unknown video format '" + *named + "': give mp4, webm or mkv");
        }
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
    std::optional<std::string> videoFormatName;
    std::vector<std::string> videoOnlyOptions;
    const auto once = [&videoOnlyOptions](const std::string& option) {
        if (std::find(videoOnlyOptions.begin(), videoOnlyOptions.end(), option) !=
            videoOnlyOptions.end()) {
            throw CaptureError("option '" + option + "' given twice");
        }
        videoOnlyOptions.push_back(option);
    };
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
        } else if (option == "--version") {
            options.version = true;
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
        } else if (option == "--video") {
            StoreOnce(options.videoPath, option, value());
            outputs.push_back({option, *options.videoPath});
        } else if (option == "--fps") {
            once(option);
            options.video.picturesPerSecond =
                ParseWholeNumber(option, value(), 1, demoFramesPerSecond);
        } else if (option == "--scale") {
            once(option);
            options.video.scale = ParseWholeNumber(option, value(), 1, maximumVideoScale);
        } else if (option == "--no-aspect") {
            if (inlineValue) {
                throw CaptureError("option '" + option + "' takes no value");
            }
            once(option);
            options.video.squarePixels = true;
        } else if (option == "--module") {
            once(option);
            options.video.modulePath = value();
            if (options.video.modulePath->empty()) {
                throw CaptureError("option '--module' needs a non-empty value");
            }
        } else if (option == "--video-format") {
            once(option);
            videoFormatName = value();
        } else if (option.starts_with("-")) {
            throw CaptureError("unknown option '" + option + "' (see --help)");
        } else {
            throw CaptureError("unexpected argument '" + option + "' (see --help)");
        }
    }
    if (options.help || options.version) {
        return options;
    }
    for (const auto* path : {&options.palettePath, &options.gifPath}) {
        if (*path == "-") {
            throw CaptureError("only --raw and --video can write to standard output ('-')");
        }
    }
    if (!options.rawPath && !options.palettePath && !options.pngPattern && !options.gifPath &&
        !options.videoPath) {
        throw CaptureError(
            "no output chosen: give --raw, --palette, --png, --gif or --video (see --help)");
    }
    if (!options.videoPath && !videoOnlyOptions.empty()) {
        throw CaptureError("option '" + videoOnlyOptions.front() + "' is for --video only");
    }
    if (options.videoPath) {
        options.video.format = ChooseVideoFormat(*options.videoPath, videoFormatName);
    }
    CheckOutputsApart(outputs, options.frames);
    return options;
}

const char* CaptureUsage() {
    return usageText;
}
