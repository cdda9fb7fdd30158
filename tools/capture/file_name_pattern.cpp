/*
 * Scans a user's pattern once, gathering literal text on each side of a single integer conversion,
 * then joins these parts around a frame number. Format can pass the stored conversion to snprintf
 * with one int because Parse throws on other conversions.
 */
#include "tools/capture/file_name_pattern.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "tools/capture/capture_error.h"

FileNamePattern FileNamePattern::Parse(const std::string& pattern) {
    const auto problem = [&pattern](const std::string& why) {
        return CaptureError("bad PNG file name pattern '" + pattern + "': " + why +
                            " (it needs exactly one %d, such as frame-%05d.png; write %% for %)");
    };
    FileNamePattern result;
    bool conversionFound = false;
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        std::string& literal = conversionFound ? result.after : result.before;
        if (pattern[index] != '%') {
            literal += pattern[index];
            continue;
        }
        // Both signs are consumed here, so "%%05d" becomes the literal "%05d" and does not count
        // as a conversion.
        if (index + 1 < pattern.size() && pattern[index + 1] == '%') {
            literal += '%';
            ++index;
            continue;
        }
        std::string conversion = "%";
        std::size_t next = index + 1;
        while (next < pattern.size() &&
               std::string_view("-0+ ").find(pattern[next]) != std::string_view::npos) {
            conversion += pattern[next++];
        }
        const std::size_t widthStart = next;
        while (next < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[next]))) {
            conversion += pattern[next++];
        }
        // Leading zeros were already taken as flags, so "%005d" has width 5, while "%100d" is
        // refused.
        if (next - widthStart > 2) {
            throw problem("the width is too large");
        }
        if (next >= pattern.size() || (pattern[next] != 'd' && pattern[next] != 'i')) {
            throw problem("only %d conversions are allowed");
        }
        if (conversionFound) {
            throw problem("more than one %d");
        }
        // Stored with 'd' even when the pattern said "%i".
        result.conversion = conversion + 'd';
        conversionFound = true;
        // Leaves index on the conversion letter; the loop's increment steps past it.
        index = next;
    }
    if (!conversionFound) {
        throw problem("no %d");
    }
    return result;
}

std::string FileNamePattern::Format(std::uint32_t number) const {
    // Flags and a width below 100 keep the number under 100 characters.
    char digits[128];
    // With "%05d", 42 becomes "00042". The cast matches %d, and maximumFrameNumber fits an int.
    std::snprintf(digits, sizeof digits, conversion.c_str(), static_cast<int>(number));
    return before + digits + after;
}
