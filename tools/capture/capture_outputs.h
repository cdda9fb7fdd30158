// What vornix-capture can write, one row an output: its option, what it may be given, its help
// line and how its writer is made. The command line, the help text and the run all read it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "assets/palette.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/frame_writer.h"

// What a writer is made from, besides the name its output was given.
struct WriterRequest {
    const std::string& path;
    const CaptureOptions& options;
    const Palette& palette;
};

struct CaptureOutput {
    std::string_view option; // "--raw"
    std::string_view value;  // "FILE", or "PATTERN" for one file a frame
    bool toStandardOutput;   // whether "-" may be given for standard output
    bool oneFileAFrame;      // the value is a file name pattern with the frame number
    std::string_view help;
    std::unique_ptr<FrameWriter> (*open)(const WriterRequest& request);
};

extern const std::array<CaptureOutput, 5> captureOutputs;
