// The PNG file name pattern over any text. A pattern that is accepted holds one integer
// conversion and "%%" escapes only, so the C library's own printf of it must give exactly the
// names the pattern formats: a difference, or a crash there, is a pattern let through wrongly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/require.h"
#include "tools/capture/capture_error.h"
#include "tools/capture/file_name_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    std::uint32_t number = 0;
    std::memcpy(&number, data, sizeof number);
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);

    FileNamePattern pattern;
    try {
        pattern = FileNamePattern::Parse(text);
    } catch (const CaptureError&) {
        return 0;
    }
    if (text.find('\0') != std::string::npos) {
        return 0; // printf would stop at the zero byte; the pattern keeps it
    }
    for (const std::uint32_t frame : {number, 1u, 1000000u}) {
        const std::string name = pattern.Format(frame);
        const int length = std::snprintf(nullptr, 0, text.c_str(), static_cast<int>(frame));
        FUZZ_REQUIRE(length >= 0);
        std::string expected(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(expected.data(), expected.size(), text.c_str(), static_cast<int>(frame));
        expected.resize(static_cast<std::size_t>(length));
        FUZZ_REQUIRE(name == expected);
    }
    return 0;
}
