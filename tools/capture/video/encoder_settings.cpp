#include "tools/capture/video/encoder_settings.h"

namespace {

struct QualitySettings {
    const char* encoder;
    VideoQuality quality;
    EncoderSettings settings;
};

EncoderSettings Vp9RealTime(const char* crf) {
    return {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", crf}, {"b", "0"}};
}

// A 1920x1440 picture of sharp 6-pixel blocks, whose edges mostly fall inside the codecs'
// transform blocks, is costly to code: at x264's fastest preset about 30 ms of processor time a
// picture and 80 Mbit/s. Quality is held to the luma PSNR against the lossless picture, so the
// smaller files turn off x264's psychovisual tuning (tune psnr) and let chroma, which 4:2:0
// blurs at every block edge anyway, take a coarser quantiser than luma (chromaoffset).
const QualitySettings table[] = {
    // The fastest: as fast as the processor allows, and the largest file.
    {"libx264", VideoQuality::draft, {{"preset", "ultrafast"}, {"crf", "20"}}},
    // x264's medium preset is the fastest found that brings two minutes to about 300 MB at
    // 40 dB (309 MB, 40.2 dB from frame 2001), far from real time even on 15 cores.
    {"libx264",
     VideoQuality::upload,
     {{"preset", "medium"}, {"tune", "psnr"}, {"crf", "27"}, {"chromaoffset", "12"}}},
    {"libx264", VideoQuality::archive, {{"preset", "veryfast"}, {"tune", "psnr"}, {"crf", "16"}}},
    // VP9's real-time mode at its fastest speed is already slower than real time at this size,
    // so draft has nothing faster to give at a picture close to upload's.
    {"libvpx-vp9", VideoQuality::draft, Vp9RealTime("32")},
    {"libvpx-vp9", VideoQuality::upload, Vp9RealTime("32")},
    {"libvpx-vp9", VideoQuality::archive, Vp9RealTime("20")},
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
