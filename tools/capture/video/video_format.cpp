/*
 * A fixed table maps file name extensions to containers and encoders. A name is cut down to its
 * extension, which is then compared with each entry without regard to case.
 */
#include "tools/capture/video/video_format.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::array<VideoFormat, 3> formats = {{
    // Plays everywhere: H.264 in 4:2:0 with AAC.
    {".mp4", "mp4", "libx264", "aac", false, false},
    {".webm", "webm", "libvpx-vp9", "libopus", true, false},
    // Lossless: FFV1 keeps every pixel's RGB value, FLAC every sample.
    {".mkv", "matroska", "ffv1", "flac", true, true},
}};

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char may hold, hence the
               // casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<VideoFormat> VideoFormatForName(std::string_view name) {
    const auto slash = name.rfind('/');
    const auto base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const auto dot = base.rfind('.');
    // A name such as ".mp4" is a hidden file without an extension, and a dot in a folder's name
    // does not count.
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    return VideoFormatForExtension(base.substr(dot));
}

std::optional<VideoFormat> VideoFormatForExtension(std::string_view extension) {
    // Recurses once at most: "webm" becomes ".webm", which passes this test.
    if (!extension.starts_with('.')) {
        return VideoFormatForExtension(std::string(".") + std::string(extension));
    }
    for (const auto& format : formats) {
        if (SameLetters(extension, format.extension)) {
            return format;
        }
    }
    return std::nullopt;
}

std::string VideoExtensionList() {
    return ".mp4, .webm or .mkv";
}
