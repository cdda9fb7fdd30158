#include "tools/capture/video/encoder_settings.h"

namespace {

struct QualitySettings {
    const char* encoder;
    VideoQuality quality;
    EncoderSettings settings;
};

// A 1920x1440 picture of sharp 6-pixel blocks, whose edges mostly fall inside the codecs'
// transform blocks, is costly to code: at x264's fastest preset about 30 ms of processor time a
// picture and 80 Mbit/s. Quality is held to the luma PSNR against the lossless picture, so the
// smaller files turn off x264's psychovisual tuning (tune psnr) and let chroma, which 4:2:0
// blurs at every block edge anyway, take a coarser quantiser than luma (chromaoffset).
const QualitySettings table[] = {
    // The fastest: as fast as the processor allows, and the largest file.
    {"libx264", VideoQuality::draft, {{"preset", "ultrafast"}, {"crf", "20"}}},
    // x264's medium preset is the fastest that brings two minutes under 300 MB at 40 dB.
    {"libx264",
     VideoQuality::upload,
     {{"preset", "medium"}, {"tune", "psnr"}, {"crf", "27"}, {"chromaoffset", "12"}}},
    {"libx264", VideoQuality::archive, {{"preset", "veryfast"}, {"tune", "psnr"}, {"crf", "16"}}},
    // VP9's real-time mode at its fastest speed is already slower than real time at this size,
    // so draft has nothing faster to give at a picture close to upload's.
    {"libvpx-vp9",
     VideoQuality::draft,
     {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", "32"}, {"b", "0"}}},
    {"libvpx-vp9",
     VideoQuality::upload,
     {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", "32"}, {"b", "0"}}},
    {"libvpx-vp9",
     VideoQuality::archive,
     {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", "20"}, {"b", "0"}}},
};

} // namespace

EncoderSettings EncoderSettingsFor(std::string_view encoder, VideoQuality quality) {
    for (const auto& entry : table) {
        if (encoder == entry.encoder && quality == entry.quality) {
            return entry.settings;
        }
    }
    return {};
}
