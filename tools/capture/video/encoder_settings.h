// The settings each lossy encoder is given at each quality, as FFmpeg's option names and values.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "tools/capture/capture_options.h"

using EncoderSettings = std::vector<std::pair<const char*, const char*>>;

// Nothing for an encoder that has no qualities (the lossless one).
EncoderSettings EncoderSettingsFor(std::string_view encoder, VideoQuality quality);
