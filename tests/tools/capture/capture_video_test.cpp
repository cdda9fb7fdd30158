// vornix-capture --video as its users run it: the built program writes the files, FFmpeg's
// decoders read them back (as a player would) and ffprobe reports what the container says.
// Pictures are held to the raw capture of the same frames, the sound to the plug-in player's
// offline render of the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "player.h"
#include "tool_runner.h"
#include "video_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr int frameWidth = 320;
constexpr int frameHeight = 200;
constexpr std::size_t frameBytes = frameWidth * frameHeight;
constexpr int samplesPerFrame = 630; // 44100 Hz / 70 frames a second
const std::string capture = VORNIX_CAPTURE_PATH;

// The module as the running demo plays it, from the music's start to the end of frame last.
std::vector<std::int16_t> OfflineRender(std::uint32_t last) {
    npmod32::PlayerOptions looped;
    looped.loop = true;
    return npmod32::RenderModuleFile(VORNIX_MODULE_PATH, looped,
                                     static_cast<int>(last) * samplesPerFrame);
}

// The picture of raw frame `index`, each pixel a scale x scale block, as RGB.
std::string EnlargedRgb(const std::string& raw, std::size_t index, const std::string& palette,
                        int scale) {
    std::string rgb;
    rgb.reserve(frameBytes * 3 * scale * scale);
    for (int y = 0; y < frameHeight * scale; ++y) {
        for (int x = 0; x < frameWidth * scale; ++x) {
            const auto colour = static_cast<std::uint8_t>(
                raw[index * frameBytes + static_cast<std::size_t>(y / scale) * frameWidth +
                    static_cast<std::size_t>(x / scale)]);
            rgb.append(palette, colour * 3u, 3);
        }
    }
    return rgb;
}

// Stream facts from ffprobe, one map per stream in file order. `count` is "frames" (ffprobe
// decodes the whole file to give nb_read_frames) or "packets" (it only reads the container, for
// nb_read_packets).
std::vector<std::map<std::string, std::string>> ProbeStreams(const std::string& path,
                                                             const std::string& count = "frames") {
    const std::string entries = "stream=codec_name,pix_fmt,width,height,r_frame_rate,color_range,"
                                "color_space,sample_rate,channels,nb_read_" +
                                count + ",duration,start_time";
    const auto run = RunTool("ffprobe", {"-v", "error", "-count_" + count, "-show_entries", entries,
                                         "-of", "compact=p=0", path});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    std::vector<std::map<std::string, std::string>> streams;
    std::istringstream lines(run.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        auto& stream = streams.emplace_back();
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');) {
            const auto equals = field.find('=');
            stream[field.substr(0, equals)] = field.substr(equals + 1);
        }
    }
    return streams;
}

double Psnr(const std::vector<std::string>& pictures, const std::vector<std::string>& reference) {
    double squares = 0;
    std::size_t count = 0;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        for (std::size_t at = 0; at < pictures[index].size(); ++at) {
            const double difference = static_cast<std::uint8_t>(pictures[index][at]) -
                                      static_cast<std::uint8_t>(reference[index][at]);
            squares += difference * difference;
        }
        count += pictures[index].size();
    }
    return 10 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(count)));
}

class CaptureVideoTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vornix-video-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string In(const std::string& name) const { return (folder / name).string(); }

    // Runs the tool and expects success.
    void Capture(const std::vector<std::string>& arguments) const {
        const auto run = RunTool(capture, arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.standardError;
        EXPECT_EQ(run.standardError, "");
    }

    fs::path folder;
};

// The lossless video is the capture itself: every picture, once the blocks are undone, is the
// raw frame in the palette's colours, and the sound is the offline render to the sample.
TEST_F(CaptureVideoTest, LosslessVideoHoldsEveryFrameAndSampleExactly) {
    ASSERT_NO_FATAL_FAILURE(
        Capture({"--frames", "1991-2030", "--video", In("demo.mkv"), "--scale", "2", "--no-aspect",
                 "--raw", In("frames.raw"), "--palette", In("demo.pal")}));
    const std::string raw = ReadFileBytes(In("frames.raw"));
    const std::string palette = ReadFileBytes(In("demo.pal"));
    const DecodedVideo video = DecodeVideo(In("demo.mkv"));
    EXPECT_EQ(video.videoCodec, "ffv1");
    EXPECT_EQ(video.audioCodec, "flac");
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 400);
    ASSERT_EQ(video.pictures.size(), 40u);
    for (std::size_t index = 0; index < video.pictures.size(); ++index) {
        EXPECT_TRUE(video.pictures[index] == EnlargedRgb(raw, index, palette, 2))
            << "picture " << index;
        EXPECT_NEAR(video.pictureTimes[index], static_cast<double>(index) / 70, 1e-3);
    }
    // The range must move, or equal pictures would prove little.
    EXPECT_NE(video.pictures.front(), video.pictures.back());

    const auto render = OfflineRender(2030);
    const std::vector<std::int16_t> expected(render.end() - 40 * samplesPerFrame * 2, render.end());
    EXPECT_EQ(video.sampleRate, 44100);
    EXPECT_EQ(video.soundSamples, 40 * samplesPerFrame);
    EXPECT_TRUE(video.sound == expected);
    EXPECT_NEAR(video.soundStart, 0, 1e-9);
    // Not silence: the music plays at these frames.
    EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 1000);
}

// At 4:3 each picture row is the enlarged frame row at its place or, where a block edge falls
// between two samples, a mix of that row and the next: never anything else.
TEST_F(CaptureVideoTest, AspectStepOnlyBlendsNeighbouringRows) {
    ASSERT_NO_FATAL_FAILURE(Capture({"--frames", "2001-2003", "--video", In("demo.mkv"), "--scale",
                                     "2", "--raw", In("frames.raw"), "--palette", In("demo.pal")}));
    const std::string raw = ReadFileBytes(In("frames.raw"));
    const std::string palette = ReadFileBytes(In("demo.pal"));
    const DecodedVideo video = DecodeVideo(In("demo.mkv"));
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 480);
    ASSERT_EQ(video.pictures.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        const std::string enlarged = EnlargedRgb(raw, index, palette, 2);
        const std::size_t rowBytes = 640 * 3;
        int exactRows = 0;
        for (std::size_t y = 0; y < 480; ++y) {
            // Row y's centre lies in frame row (y + 1/2) * 200 / 480.
            const std::size_t source = (2 * y + 1) * 200 / 960;
            const std::string row = video.pictures[index].substr(y * rowBytes, rowBytes);
            const std::string here = enlarged.substr(2 * source * rowBytes, rowBytes);
            const std::string next =
                enlarged.substr(2 * std::min<std::size_t>(source + 1, 199) * rowBytes, rowBytes);
            const std::string before =
                enlarged.substr(2 * (source == 0 ? 0 : source - 1) * rowBytes, rowBytes);
            if (row == here) {
                ++exactRows;
                continue;
            }
            // A mix lies between its two rows in every channel.
            const auto between = [&row](const std::string& a, const std::string& b) {
                for (std::size_t at = 0; at < row.size(); ++at) {
                    const auto low = std::min(a[at], b[at], [](char p, char q) {
                        return static_cast<std::uint8_t>(p) < static_cast<std::uint8_t>(q);
                    });
                    const auto high = std::max(a[at], b[at], [](char p, char q) {
                        return static_cast<std::uint8_t>(p) < static_cast<std::uint8_t>(q);
                    });
                    if (static_cast<std::uint8_t>(row[at]) < static_cast<std::uint8_t>(low) ||
                        static_cast<std::uint8_t>(row[at]) > static_cast<std::uint8_t>(high)) {
                        return false;
                    }
                }
                return true;
            };
            EXPECT_TRUE(between(here, next) || between(before, here))
                << "picture " << index << " row " << y;
        }
        // 2.4 picture rows a frame row: most rows are a block's own colour.
        EXPECT_GE(exactRows, 280) << "picture " << index;
        EXPECT_LT(exactRows, 480) << "picture " << index;
    }
}

// Below 70 pictures a second, picture k shows the frame on screen at k / rate seconds, and the
// sound still covers every frame of the range.
TEST_F(CaptureVideoTest, LowerRateShowsTheFrameOnScreenAtEachPicture) {
    ASSERT_NO_FATAL_FAILURE(
        Capture({"--frames", "1991-2060", "--video", In("demo.mkv"), "--fps", "60", "--scale", "1",
                 "--no-aspect", "--raw", In("frames.raw"), "--palette", In("demo.pal")}));
    const std::string raw = ReadFileBytes(In("frames.raw"));
    const std::string palette = ReadFileBytes(In("demo.pal"));
    const DecodedVideo video = DecodeVideo(In("demo.mkv"));
    ASSERT_EQ(video.pictures.size(), 60u);
    for (std::size_t picture = 0; picture < 60; ++picture) {
        const std::size_t frame = picture * 70 / 60;
        EXPECT_TRUE(video.pictures[picture] == EnlargedRgb(raw, frame, palette, 1))
            << "picture " << picture << " should show frame offset " << frame;
        EXPECT_NEAR(video.pictureTimes[picture], static_cast<double>(picture) / 60, 1e-3);
    }
    EXPECT_EQ(video.soundSamples, 70 * samplesPerFrame);
}

// The two formats for sharing: the streams and colours they declare, every picture there at its
// time, both streams as long as the frames, and a picture close to the lossless one.
TEST_F(CaptureVideoTest, LossyVideosKeepStreamsTimesAndPicture) {
    struct Lossy {
        std::string name;
        std::string videoCodec;
        std::string audioCodec;
        std::string sampleRate;
        double minimumLumaPsnr;
        double minimumRgbPsnr;
    };
    const std::vector<Lossy> formats = {
        {"demo.mp4", "h264", "aac", "44100", 32, 18},
        {"demo.webm", "vp9", "opus", "48000", 33, 18},
    };
    const std::vector<std::string> range = {"--frames", "1991-2060", "--scale", "2"};
    auto lossless = range;
    lossless.insert(lossless.end(), {"--video", In("reference.mkv")});
    ASSERT_NO_FATAL_FAILURE(Capture(lossless));
    const DecodedVideo reference = DecodeVideo(In("reference.mkv"));
    ASSERT_EQ(reference.pictures.size(), 70u);

    for (const auto& format : formats) {
        auto arguments = range;
        arguments.insert(arguments.end(), {"--video", In(format.name)});
        ASSERT_NO_FATAL_FAILURE(Capture(arguments));
        const auto streams = ProbeStreams(In(format.name));
        ASSERT_EQ(streams.size(), 2u) << format.name;
        const auto& picture = streams[0];
        const auto& sound = streams[1];
        EXPECT_EQ(picture.at("codec_name"), format.videoCodec);
        EXPECT_EQ(picture.at("pix_fmt"), "yuv420p");
        EXPECT_EQ(picture.at("width"), "640");
        EXPECT_EQ(picture.at("height"), "480");
        EXPECT_EQ(picture.at("r_frame_rate"), "70/1");
        EXPECT_EQ(picture.at("color_range"), "tv");
        EXPECT_EQ(picture.at("color_space"), "bt709");
        EXPECT_EQ(picture.at("nb_read_frames"), "70");
        EXPECT_EQ(sound.at("codec_name"), format.audioCodec);
        EXPECT_EQ(sound.at("sample_rate"), format.sampleRate);
        EXPECT_EQ(sound.at("channels"), "2");

        const DecodedVideo video = DecodeVideo(In(format.name));
        ASSERT_EQ(video.pictures.size(), 70u) << format.name;
        for (std::size_t index = 0; index < 70; ++index) {
            EXPECT_NEAR(video.pictureTimes[index], static_cast<double>(index) / 70, 1e-3)
                << format.name << " picture " << index;
        }
        // One second of sound from the first picture's time, to within a video frame. The MP4's
        // edit list ends the sound before the last AAC frame's padding, which FFmpeg's decoder
        // still gives out; its container says where the sound ends.
        EXPECT_NEAR(video.soundStart, 0, 1.0 / 70) << format.name;
        const double soundLength = format.name == "demo.mp4"
                                       ? std::stod(sound.at("duration"))
                                       : static_cast<double>(video.soundSamples) / video.sampleRate;
        EXPECT_NEAR(soundLength, 1.0, 1.0 / 70) << format.name;
        // Luma is what the codec keeps; in RGB, 4:2:0 chroma also blurs every block edge, and
        // at 2x2 blocks every pixel lies on one.
        const double lumaPsnr = Psnr(video.luma, reference.luma);
        const double rgbPsnr = Psnr(video.pictures, reference.pictures);
        RecordProperty(format.name + "_luma_psnr_db", std::to_string(lumaPsnr));
        RecordProperty(format.name + "_rgb_psnr_db", std::to_string(rgbPsnr));
        std::cout << format.name << ": PSNR " << lumaPsnr << " dB luma, " << rgbPsnr
                  << " dB RGB against the lossless picture\n";
        EXPECT_GE(lumaPsnr, format.minimumLumaPsnr) << format.name;
        EXPECT_GE(rgbPsnr, format.minimumRgbPsnr) << format.name;
    }
}

// The qualities of a lossy video trade the file's size for the picture: draft is the largest
// file, archive the picture closest to the lossless one; upload, the default, lies between.
TEST_F(CaptureVideoTest, QualitiesTradeSizeForPicture) {
    const std::vector<std::string> range = {"--frames", "2001-2070", "--scale", "2"};
    auto lossless = range;
    lossless.insert(lossless.end(), {"--video", In("reference.mkv")});
    ASSERT_NO_FATAL_FAILURE(Capture(lossless));
    const DecodedVideo reference = DecodeVideo(In("reference.mkv"));
    for (const std::string extension : {".mp4", ".webm"}) {
        std::map<std::string, std::pair<std::uintmax_t, double>> made; // size, luma PSNR
        for (const std::string quality : {"draft", "upload", "archive", ""}) {
            const std::string name = In((quality.empty() ? "default" : quality) + extension);
            auto arguments = range;
            arguments.insert(arguments.end(), {"--video", name});
            if (!quality.empty()) {
                arguments.insert(arguments.end(), {"--quality", quality});
            }
            ASSERT_NO_FATAL_FAILURE(Capture(arguments));
            made[quality] = {fs::file_size(name), Psnr(DecodeVideo(name).luma, reference.luma)};
        }
        EXPECT_EQ(made[""], made["upload"]) << extension << ": upload is the default";
        EXPECT_GE(made["draft"].first, made["upload"].first) << extension;
        EXPECT_GT(made["archive"].second, made["upload"].second + 1) << extension;
    }
    // x264's fastest settings make a file far larger than the upload quality's.
    EXPECT_GT(fs::file_size(In("draft.mp4")), 3 * fs::file_size(In("upload.mp4")) / 2);
}

// Ten minutes of the demo: the picture and the sound end together, to within a demo frame,
// with no drift. Drift lies between the sound, which is every sample, and the pictures' time
// stamps, whatever their number: one picture a second keeps the encoding and decoding short.
class TenMinutesTest : public CaptureVideoTest, public testing::WithParamInterface<std::string> {};

TEST_P(TenMinutesTest, StayInSync) {
#if defined(__SANITIZE_ADDRESS__)
    // The time stamps are the same sums in every build; the sanitizer build would spend minutes
    // on rendering the 42,000 frames alone.
    GTEST_SKIP() << "ten minutes of frames take too long under the sanitizer";
#endif
    // At the fastest quality: the time stamps do not depend on it.
    const std::string name = "long" + GetParam();
    ASSERT_NO_FATAL_FAILURE(Capture({"--frames", "1-42000", "--video", In(name), "--fps", "1",
                                     "--scale", "1", "--quality", "draft"}));
    // The decoder below counts the pictures; ffprobe need not decode them first.
    const auto streams = ProbeStreams(In(name), "packets");
    ASSERT_EQ(streams.size(), 2u) << name;
    EXPECT_EQ(streams[0].at("nb_read_packets"), "600") << name;
    if (name == "long.mp4") {
        // MP4 declares each stream's length and start.
        EXPECT_NEAR(std::stod(streams[0].at("duration")), 600, 1.0 / 70);
        EXPECT_NEAR(std::stod(streams[1].at("duration")), 600, 1.0 / 70);
        EXPECT_NEAR(std::stod(streams[0].at("start_time")), 0, 1.0 / 70);
        EXPECT_NEAR(std::stod(streams[1].at("start_time")), 0, 1.0 / 70);
    }
    const DecodedVideo video = DecodeVideo(In(name), false);
    ASSERT_EQ(video.pictureTimes.size(), 600u) << name;
    for (std::size_t second = 0; second < 600; ++second) {
        EXPECT_NEAR(video.pictureTimes[second], static_cast<double>(second), 1e-3)
            << name << " picture " << second;
    }
    EXPECT_NEAR(video.soundStart, 0, 1.0 / 70) << name;
    EXPECT_NEAR(static_cast<double>(video.soundSamples) / video.sampleRate, 600, 1.0 / 70) << name;
}

// Each format on its own, so that the three can run side by side.
INSTANTIATE_TEST_SUITE_P(EveryFormat, TenMinutesTest, testing::Values(".mp4", ".webm", ".mkv"),
                         [](const testing::TestParamInfo<std::string>& format) {
                             return format.param.substr(1);
                         });

// A container that can be written front to back goes to standard output as it is made.
TEST_F(CaptureVideoTest, StreamingFormatsGoToStandardOutput) {
    const auto run = RunTool(capture, {"--frames", "2001-2010", "--scale", "1", "--video", "-",
                                       "--video-format", "mkv"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    std::ofstream(In("piped.mkv"), std::ios::binary) << run.standardOutput;
    const DecodedVideo video = DecodeVideo(In("piped.mkv"));
    EXPECT_EQ(video.pictures.size(), 10u);
    EXPECT_EQ(video.soundSamples, 10 * samplesPerFrame);
}

// On a terminal the progress line tells how far the run is and how fast the video is made.
TEST_F(CaptureVideoTest, ProgressLineOnATerminalShowsTheEncodingSpeed) {
    // script(1) gives the tool a terminal and copies what it shows.
    const auto run = RunTool(
        "script",
        {"-qfec", capture + " --frames 1-1000 --scale 2 --video " + In("demo.mkv"), "/dev/null"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    const std::regex line(
        "\rvornix-capture: frame [0-9]+ of 1000, [0-9]+ frames/s \\([0-9]+\\.[0-9]{2}x real "
        "time\\)");
    EXPECT_TRUE(std::regex_search(run.standardOutput, line)) << run.standardOutput;
    // Wiped at the end, so that nothing of it is left on the terminal's line but the summary.
    const std::regex summary("\r\x1b\\[Kvornix-capture: 1000 frames, 1 file, [0-9]+\\.[0-9] "
                             "(kB|MB|GB), [0-9]+\\.[0-9] s\r\n$");
    EXPECT_TRUE(std::regex_search(run.standardOutput, summary)) << run.standardOutput;
}

// Failures that only the video has: each one line with exit status 2, and no file left.
TEST_F(CaptureVideoTest, VideoFailuresGiveOneLineAndLeaveNoFile) {
    struct Failure {
        std::vector<std::string> arguments; // "{dir}" is the test's folder
        std::string message;
        std::string hiddenEncoder; // made missing from FFmpeg for the run
    };
    const std::string fifo = In("pipe");
    const std::vector<Failure> failures = {
        {{"--video", "{dir}/a.mp4"},
         "this machine's FFmpeg has no libx264 encoder, which .mp4 videos need",
         "libx264"},
        {{"--video", "{dir}/a.webm"},
         "this machine's FFmpeg has no libopus encoder, which .webm videos need",
         "libopus"},
        {{"--video", "{dir}/a.mp4", "--module", "{dir}/none.mod"},
         "cannot play the music in '{dir}/none.mod'",
         ""},
        {{"--video", "{dir}/pipe", "--video-format", "mp4"},
         "cannot write '{dir}/pipe': an .mp4 video needs a file it can go back in, not a pipe",
         ""},
    };
    for (const auto& failure : failures) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::vector<std::string> arguments = {"--frames", "1-10",  "--scale",
                                              "1",        "--gif", In("a.gif")};
        for (const auto& argument : failure.arguments) {
            std::string text = argument;
            if (const auto at = text.find("{dir}"); at != std::string::npos) {
                text.replace(at, 5, folder.string());
            }
            arguments.push_back(text);
        }
        ToolRun run;
        if (failure.hiddenEncoder.empty()) {
            run = RunTool(capture, arguments);
        } else {
            // The sanitizer build's runtime would otherwise refuse to be loaded after it.
            const char* sanitizer = std::getenv("ASAN_OPTIONS");
            const std::string asanOptions = std::string(sanitizer ? sanitizer : "") +
                                            (sanitizer ? ":" : "") + "verify_asan_link_order=0";
            arguments.insert(arguments.begin(), {"VORNIX_HIDDEN_ENCODER=" + failure.hiddenEncoder,
                                                 "LD_PRELOAD=" VORNIX_HIDE_ENCODER_LIBRARY,
                                                 "ASAN_OPTIONS=" + asanOptions, capture});
            run = RunTool("env", arguments);
        }
        std::string message = failure.message;
        if (const auto at = message.find("{dir}"); at != std::string::npos) {
            message.replace(at, 5, folder.string());
        }
        EXPECT_EQ(run.exitStatus, 2) << message;
        EXPECT_EQ(run.standardError, "vornix-capture: " + message + "\n");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"pipe"}) << message;
    }
}

} // namespace
