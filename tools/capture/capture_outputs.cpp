/*
 * Holds the table of outputs that the command line, the help text and the run share. Each row
 * pairs an option and its rules with a function that makes its writer from a WriterRequest, so
 * callers get a FrameWriter without knowing its class. A video also needs its music, which is
 * looked up when its writer is made.
 */
#include "tools/capture/capture_outputs.h"

#include <filesystem>

#include "demo/demo_facts.h"
#include "tools/capture/gif_writer.h"
#include "tools/capture/png_writer.h"
#include "tools/capture/raw_writer.h"
#include "tools/capture/video/video_writer.h"

namespace {

// The PNG and GIF writers: pictures from the first frame on, enlarged by --scale.
template <typename Writer> std::unique_ptr<FrameWriter> OpenPictures(const WriterRequest& request) {
    // An unset scale is resolved here to 1, while the video receives it unset and has its own
    // default.
    return std::make_unique<Writer>(request.path, request.options.frames.first, request.palette,
                                    request.options.video.scale.value_or(1));
}

// The music as the demo finds it: vobbel.mod in the working folder; a build or an installation
// also has it beside this program.
std::string ModulePath(const VideoOptions& options) {
    // A path given by the user is returned unchecked and never replaced by another file.
    if (options.modulePath) {
        return *options.modulePath;
    }
    std::error_code error;
    if (std::filesystem::exists(moduleFileName, error)) {
        return moduleFileName;
    }
    // Fills `error` anew, so a failure in the search above does not count here. If the link cannot
    // be read, the bare name is returned.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(moduleFileName) : (program.parent_path() / moduleFileName).string();
}

} // namespace

// The order of rows is the order in the help text and in CaptureOptions::outputs. The count must
// match the rows: a spare element would have a null `open`.
const std::array<CaptureOutput, 5> captureOutputs = {{
    {"--raw", "FILE", true, false,
     "every frame as 64000 bytes of palette indices (320x200, rows top to bottom), frames in "
     "order and nothing else; FILE \"-\" is standard output",
     [](const WriterRequest& request) -> std::unique_ptr<FrameWriter> {
         return std::make_unique<RawWriter>(request.path);
     }},
    {"--palette", "FILE", false, false,
     "the 256 palette colours as 768 bytes: red, green, blue for each entry",
     [](const WriterRequest& request) -> std::unique_ptr<FrameWriter> {
         return std::make_unique<PaletteWriter>(request.path, request.palette);
     }},
    {"--png", "PATTERN", false, true,
     "one indexed PNG file per frame; PATTERN holds one %d for the frame number, with optional "
     "flags and width (shots/frame-%05d.png); write %% for a literal %",
     OpenPictures<PngWriter>},
    {"--gif", "FILE", false, false,
     "an animated GIF that loops forever, at 2 centiseconds a picture (50 per second, the "
     "fastest rate browsers keep), showing every 1.4th frame so that it plays at the demo's own "
     "70 frames per second",
     OpenPictures<GifWriter>},
    {"--video", "FILE", true, false,
     "a video with the music, by the extension: .mp4 (H.264 and AAC), .webm (VP9 and Opus) or "
     ".mkv (lossless: FFV1 and FLAC); FILE \"-\" is standard output (with --video-format webm "
     "or mkv)",
     [](const WriterRequest& request) -> std::unique_ptr<FrameWriter> {
         const auto& options = request.options;
         return std::make_unique<VideoWriter>(request.path, options.video, options.frames,
                                              request.palette, ModulePath(options.video));
     }},
}};
