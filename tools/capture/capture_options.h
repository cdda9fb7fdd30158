// The command line of vornix-capture: the outputs it names, from the table in
// capture_outputs.h, and the settings that shape them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/capture/frame_range.h"
#include "tools/capture/video/video_format.h"

struct CaptureOutput;

inline constexpr int maximumScale = 12;

// How much a lossy video keeps, against its size and the time it takes: draft is the encoders'
// fastest settings, upload a file of a size video sites take, archive close to the lossless
// picture. The lossless video is the same at all three.
enum class VideoQuality { draft, upload, archive };

struct VideoOptions {
    VideoFormat format{};
    VideoQuality quality = VideoQuality::upload;
    int picturesPerSecond = demoFramesPerSecond;
    // Also enlarges the GIF and PNG pictures. Nothing for the default: the largest whole
    // multiple that fits 1920x1440 for the video, 1 for the pictures.
    std::optional<int> scale;
    bool squarePixels = false; // --no-aspect: no 4:3 step
    // Nothing for vobbel.mod, looked for as the demo looks for it.
    std::optional<std::string> modulePath;
};

// An output the command line asks for, and the name it gives it ("-" for standard output).
struct ChosenOutput {
    const CaptureOutput* output;
    std::string path;
};

struct CaptureOptions {
    bool help = false;
    bool version = false;
    FrameRange frames;
    std::vector<ChosenOutput> outputs; // in the order of the table of outputs
    VideoOptions video;
};

// Throws CaptureError naming the first problem. A request for help or the version is returned
// as is, without the check that some output was chosen.
CaptureOptions ParseCaptureOptions(std::span<const char* const> arguments);

// Parses "FIRST-LAST" or "N"; throws CaptureError.
FrameRange ParseFrameRange(const std::string& text);

std::string CaptureUsage();
