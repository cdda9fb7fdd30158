#include "tools/capture/video/encoder_settings.h"

namespace {

struct QualitySettings {
    const char* encoder;
    VideoQuality quality;
    EncoderSettings settings;
};

// VP9's real-time mode at its fastest speed (9, beyond the 8 that FFmpeg's cpu-used allows),
// tuned for screen content: 107 ms of processor time a picture here at 41.9 dB, where speed 8
// without that tuning took 161 ms for the same PSNR.
EncoderSettings Vp9RealTime(const char* crf) {
    return {{"deadline", "realtime"}, {"speed", "9"}, {"tune-content", "screen"},
            {"row-mt", "1"},          {"crf", crf},   {"b", "0"}};
}

// A 1920x1440 picture of sharp 6-pixel blocks, whose edges mostly fall inside the codecs'
// transform blocks, is costly to code: at x264's fastest preset about 30 ms of processor time a
// picture and 80 Mbit/s. Quality is held to the luma PSNR against the lossless picture, so the
// smaller files turn off x264's psychovisual tuning (tune psnr) and let chroma, which 4:2:0
// blurs at every block edge anyway, take a coarser quantiser than luma (chromaoffset).
const QualitySettings table[] = {
    // The fastest: as fast as the processor allows, and the largest file.
    {"libx264", VideoQuality::draft, {{"preset", "ultrafast"}, {"crf", "20"}}},
    // The demo's layers move apart and come back, so most blocks are found in one of the last
    // few pictures but not in the same one: references chosen per partition (mixed-refs) from
    // seven save more than any other setting tried. B-pictures cost a third of the time here for
    // less than they save at the same PSNR, the 8x8 transform straddles two pixel blocks, and
    // trellis quantisation pays for itself. The cheapest motion search (diamond, one sub-pixel
    // refinement) makes the file 4% larger and saves a third of the time.
    {"libx264",
     VideoQuality::upload,
     {{"preset", "veryfast"},
      {"tune", "psnr"},
      {"crf", "27"},
      {"chromaoffset", "12"},
      {"refs", "7"},
      {"mixed-refs", "1"},
      {"bf", "0"},
      {"8x8dct", "0"},
      {"trellis", "1"},
      {"me_method", "dia"},
      {"subq", "1"}}},
    {"libx264", VideoQuality::archive, {{"preset", "veryfast"}, {"tune", "psnr"}, {"crf", "16"}}},
    // VP9 at its fastest is already slower than real time at this size, and its time hardly
    // falls with a coarser quantiser, so draft has nothing faster to give than upload.
    {"libvpx-vp9", VideoQuality::draft, Vp9RealTime("36")},
    {"libvpx-vp9", VideoQuality::upload, Vp9RealTime("36")},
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
