// vornix-capture's command line over any arguments: the input is split at zero bytes into
// the arguments. Every refusal is a CaptureError (anything else escapes and is a fault), and an
// accepted command line holds what the tool relies on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/require.h"
#include "tools/capture/capture_error.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_outputs.h"
#include "tools/capture/file_name_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }
    std::vector<const char*> arguments;
    for (const auto& word : words) {
        arguments.push_back(word.c_str());
    }

    CaptureOptions options;
    try {
        options = ParseCaptureOptions(arguments);
    } catch (const CaptureError& error) {
        FUZZ_REQUIRE(error.what()[0] != '\0');
        return 0;
    }
    if (options.help || options.version) {
        return 0;
    }
    FUZZ_REQUIRE(!options.outputs.empty());
    FUZZ_REQUIRE(1 <= options.frames.first && options.frames.first <= options.frames.last &&
                 options.frames.last <= maximumFrameNumber);
    for (const auto& chosen : options.outputs) {
        FUZZ_REQUIRE(!chosen.path.empty());
        FUZZ_REQUIRE(chosen.path != "-" || chosen.output->toStandardOutput);
        if (chosen.output->oneFileAFrame) {
            // Throws, and so fails here, if the parser let a pattern through that it refuses
            // alone.
            FileNamePattern::Parse(chosen.path).Format(options.frames.last);
        }
    }
    return 0;
}
