// The three kinds of video vornix-capture writes, chosen by the file name's extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct VideoFormat {
    const char* extension;    // ".mp4"
    const char* container;    // FFmpeg's muxer name
    const char* videoEncoder; // FFmpeg's encoder names
    const char* audioEncoder;
    // Whether the container can be written front to back without going back (a pipe); an MP4
    // file's index is written at the end and its place at the front patched.
    bool streams;
    // Lossless formats keep the palette's colours as RGB; the others are 4:2:0 video.
    bool lossless;
};

// By the extension of a file name, in any case; nothing for another extension.
std::optional<VideoFormat> VideoFormatForName(std::string_view name);
// By the extension alone, with or without its dot ("webm", ".mkv").
std::optional<VideoFormat> VideoFormatForExtension(std::string_view extension);

// ".mp4, .webm or .mkv", for messages.
std::string VideoExtensionList();
