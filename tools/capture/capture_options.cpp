#include "capture_options.h"

#include <charconv>
#include <string_view>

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

At least one of --raw, --palette, --png and --gif is required. Each file is written under a
temporary name in its own folder and renamed when complete, so a failed run leaves nothing
behind. Exit status: 0 on success, 1 when the demo cannot start, 2 for a bad command line or an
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
        } else if (option == "--palette") {
            StoreOnce(options.palettePath, option, value());
        } else if (option == "--png") {
            StoreOnce(options.pngPattern, option, value());
            FileNamePattern::Parse(*options.pngPattern);
        } else if (option == "--gif") {
            StoreOnce(options.gifPath, option, value());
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
    return options;
}

const char* CaptureUsage() {
    return usageText;
}
