// The command line of vornix-capture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "demo/demo_facts.h"
#include "tools/capture/video/video_format.h"

inline constexpr std::uint32_t maximumFrameNumber = 1000000;

struct FrameRange {
    std::uint32_t first = 1;
    std::uint32_t last = 3000;

    std::uint32_t Count() const { return last - first + 1; }
};

inline constexpr int maximumVideoScale = 12;

struct VideoOptions {
    VideoFormat format{};
    int picturesPerSecond = demoFramesPerSecond;
    // Nothing for the largest whole multiple that fits 1920x1440.
    std::optional<int> scale;
    bool squarePixels = false; // --no-aspect: no 4:3 step
    // Nothing for vobbel.mod, looked for as the demo looks for it.
    std::optional<std::string> modulePath;
};

struct CaptureOptions {
    bool help = false;
    bool version = false;
    FrameRange frames;
    std::optional<std::string> rawPath; // "-" is standard output
    std::optional<std::string> palettePath;
    std::optional<std::string> pngPattern;
    std::optional<std::string> gifPath;
    std::optional<std::string> videoPath; // "-" is standard output
    VideoOptions video;
};

// Throws CaptureError naming the first problem. A request for help or the version is returned
// as is, without the check that some output was chosen.
CaptureOptions ParseCaptureOptions(std::span<const char* const> arguments);

// Parses "FIRST-LAST" or "N"; throws CaptureError.
FrameRange ParseFrameRange(const std::string& text);

const char* CaptureUsage();
