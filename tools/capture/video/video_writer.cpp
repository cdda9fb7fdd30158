#include "tools/capture/video/video_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "tools/capture/capture_error.h"
#include "tools/capture/video/encoder_settings.h"
#include "tools/capture/video/picture_pipeline.h"
#include "tools/capture/video/picture_timing.h"
#include "tools/capture/video/soundtrack.h"
#include "tools/capture/video/video_picture.h"

namespace {

std::string AvReason(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

std::string NotSeekableReason(const VideoFormat& format) {
    return std::string("an ") + format.extension +
           " video needs a file it can go back in, not a pipe";
}

const AVCodec* FindEncoder(const char* name, const VideoFormat& format) {
    // Failures come back as results and become the tool's own one-line message; the libraries'
    // notes on the way would only bury it.
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        throw CaptureError(std::string("this machine's FFmpeg has no ") + name +
                           " encoder, which " + format.extension + " videos need");
    }
    return codec;
}

// Whether the output allows going back: a file does, a pipe does not.
bool CanSeek(std::FILE* stream) {
    return lseek(fileno(stream), 0, SEEK_CUR) >= 0;
}

// The output's name, once the encoders are known to be there: a missing encoder is this
// machine's FFmpeg, and is named before any file is made.
const std::string& CheckedVideoOutput(const std::string& path, const VideoFormat& format) {
    FindEncoder(format.videoEncoder, format);
    FindEncoder(format.audioEncoder, format);
    // Refused before opening: a pipe would keep the open waiting for its reader.
    struct stat existing {};
    if (!format.streams && stat(path.c_str(), &existing) == 0 &&
        (S_ISFIFO(existing.st_mode) || S_ISSOCK(existing.st_mode))) {
        throw CaptureError("cannot write '" + path + "': " + NotSeekableReason(format));
    }
    return path;
}

int WritePacket(void* opaque, std::uint8_t* data, int size) {
    auto* file = static_cast<OutputFile*>(opaque);
    return file->TryWrite(data, static_cast<std::size_t>(size)) ? size : AVERROR(EIO);
}

std::int64_t SeekOutput(void* opaque, std::int64_t offset, int whence) {
    std::FILE* stream = static_cast<OutputFile*>(opaque)->Stream();
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        return -1;
    }
    if (fseeko(stream, static_cast<off_t>(offset), whence) != 0) {
        return AVERROR(errno);
    }
    return ftello(stream);
}

// The picture's colours: 4:2:0 video declares BT.709 in limited range, what every player
// assumes for pictures this size; the lossless video keeps RGB itself (full range, the RGB
// "matrix"), so decoding gives the palette's bytes back.
VideoColours ColoursFor(const VideoFormat& format) {
    if (format.lossless) {
        return {AV_PIX_FMT_BGR0, AVCOL_RANGE_JPEG, AVCOL_SPC_RGB};
    }
    return {AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709};
}

} // namespace

struct VideoWriter::Encoding {
    Encoding(OutputFile& output, const VideoOptions& options, FrameRange range,
             const Palette& palette, const std::string& modulePath);
    // Apart from the constructor, so that whatever it made is freed when a step fails.
    void Open(const AVCodec* videoCodec, const AVCodec* audioCodec);
    ~Encoding();

    void Check(int result, const std::string& step) const {
        if (result < 0) {
            file.Fail(step + ": " + AvReason(result));
        }
    }
    void OpenVideo(const AVCodec* codec);
    void OpenAudio(const AVCodec* codec);
    void AddSound(std::span<const std::int16_t> pcm);
    void EncodeSound(bool last);
    // Sends one frame (or, with none, the end) and writes every packet that comes out.
    void Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    // Encodes the pictures made so far, in order, waiting for the oldest while no room is left
    // for another; with `all`, waits for every one in flight.
    void EncodePictures(bool all);

    OutputFile& file;
    VideoOptions options;
    FrameRange frames;
    VideoGeometry geometry;
    VideoColours colours;
    VideoPicture picture;
    Soundtrack soundtrack;

    AVFormatContext* container = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    std::unique_ptr<PicturePipeline> pictures;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* sound = nullptr;
    std::int64_t picturesWritten = 0;
    std::int64_t samplesWritten = 0;
    // Matroska declares an encoder's start-up samples (Opus's pre-skip) as the track's delay,
    // subtracted from every block's time: the sound's first samples then start at 0 only if
    // their packets are stamped that much later. MP4's edit list keeps the packets' own times.
    std::int64_t soundDelay = 0;
    int audioFrameSize = 0;
};

VideoWriter::Encoding::Encoding(OutputFile& output, const VideoOptions& chosen, FrameRange range,
                                const Palette& palette, const std::string& modulePath)
    : file(output), options(chosen), frames(range),
      geometry(VideoGeometryFor(chosen.scale.value_or(0), chosen.squarePixels)),
      colours(ColoursFor(chosen.format)), picture(palette, geometry, colours),
      soundtrack(modulePath) {}

void VideoWriter::Encoding::Open(const AVCodec* videoCodec, const AVCodec* audioCodec) {
    const bool seekable = CanSeek(file.Stream());
    if (!seekable && !options.format.streams) {
        file.Fail(NotSeekableReason(options.format));
    }
    constexpr int ioBufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
    io = avio_alloc_context(buffer, ioBufferSize, 1, &file, nullptr, WritePacket,
                            seekable ? SeekOutput : nullptr);
    if (!io) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    io->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
    Check(avformat_alloc_output_context2(&container, nullptr, options.format.container, nullptr),
          "cannot make the container");
    container->pb = io;
    container->flags |= AVFMT_FLAG_CUSTOM_IO;

    packet = av_packet_alloc();
    audioFrame = av_frame_alloc();
    if (!packet || !audioFrame) {
        throw std::bad_alloc();
    }
    OpenVideo(videoCodec);
    OpenAudio(audioCodec);
    Check(avformat_write_header(container, nullptr), "cannot start the video");
}

void VideoWriter::Encoding::OpenVideo(const AVCodec* codec) {
    videoStream = avformat_new_stream(container, nullptr);
    video = avcodec_alloc_context3(codec);
    if (!videoStream || !video) {
        throw std::bad_alloc();
    }
    video->width = geometry.width;
    video->height = geometry.height;
    video->pix_fmt = colours.format;
    video->color_range = colours.range;
    video->colorspace = colours.matrix;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_IEC61966_2_1;
    video->sample_aspect_ratio = {1, 1};
    video->time_base = {1, options.picturesPerSecond};
    video->framerate = {options.picturesPerSecond, 1};
    // A picture to start from every two seconds, so players can seek.
    video->gop_size = 2 * options.picturesPerSecond;
    video->thread_count = 0;
    if (container->oformat->flags & AVFMT_GLOBALHEADER) {
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* settings = nullptr;
    const std::string name = codec->name;
    for (const auto& [key, value] : EncoderSettingsFor(name, options.quality)) {
        av_dict_set(&settings, key, value, 0);
    }
    if (name == "ffv1") {
        // Version 3 codes slices in parallel, each with a checksum.
        av_dict_set(&settings, "level", "3", 0);
        av_dict_set(&settings, "slices", "12", 0);
        av_dict_set(&settings, "slicecrc", "1", 0);
        video->gop_size = 1;
    }
    const int opened = avcodec_open2(video, codec, &settings);
    av_dict_free(&settings);
    Check(opened, std::string("cannot start the ") + codec->name + " encoder");
    Check(avcodec_parameters_from_context(videoStream->codecpar, video), "video parameters");
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;

    // Two pictures in the making and one being encoded keep both threads busy.
    pictures =
        std::make_unique<PicturePipeline>(picture, video->pix_fmt, video->width, video->height, 3);
}

void VideoWriter::Encoding::OpenAudio(const AVCodec* codec) {
    audioStream = avformat_new_stream(container, nullptr);
    audio = avcodec_alloc_context3(codec);
    if (!audioStream || !audio) {
        throw std::bad_alloc();
    }
    // The player's own rate where the codec takes it (Opus takes 48000 Hz only).
    int rate = soundtrackRate;
    if (codec->supported_samplerates) {
        rate = codec->supported_samplerates[0];
        for (const int* offered = codec->supported_samplerates; *offered != 0; ++offered) {
            if (*offered == soundtrackRate) {
                rate = soundtrackRate;
                break;
            }
            rate = std::max(rate, *offered);
        }
    }
    audio->sample_rate = rate;
    audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&audio->ch_layout, 2);
    audio->time_base = {1, rate};
    const std::string name = codec->name;
    if (name == "aac") {
        audio->bit_rate = 192000;
    } else if (name == "libopus") {
        audio->bit_rate = 160000;
    }
    if (container->oformat->flags & AVFMT_GLOBALHEADER) {
        audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* settings = nullptr;
    if (name == "aac") {
        // FFmpeg's default AAC search takes several times as long, for no gain heard here.
        av_dict_set(&settings, "aac_coder", "fast", 0);
    }
    const int opened = avcodec_open2(audio, codec, &settings);
    av_dict_free(&settings);
    Check(opened, std::string("cannot start the ") + codec->name + " encoder");
    Check(avcodec_parameters_from_context(audioStream->codecpar, audio), "audio parameters");
    audioStream->time_base = audio->time_base;
    audioFrameSize = audio->frame_size > 0 ? audio->frame_size : 4096;
    if (std::string_view(options.format.container) != "mp4") {
        soundDelay = audio->initial_padding;
    }

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    Check(swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, rate, &stereo,
                              AV_SAMPLE_FMT_S16, soundtrackRate, 0, nullptr),
          "resampler");
    Check(swr_init(resampler), "resampler");
    sound = av_audio_fifo_alloc(audio->sample_fmt, 2, audioFrameSize * 2);
    if (!sound) {
        throw std::bad_alloc();
    }
}

VideoWriter::Encoding::~Encoding() {
    av_audio_fifo_free(sound);
    swr_free(&resampler);
    av_packet_free(&packet);
    pictures.reset();
    av_frame_free(&audioFrame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(container);
    if (io) {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
}

void VideoWriter::Encoding::AddSound(std::span<const std::int16_t> pcm) {
    const int inputSamples = static_cast<int>(pcm.size() / 2);
    const int room = swr_get_out_samples(resampler, inputSamples);
    if (room <= 0) {
        return;
    }
    Check(av_audio_fifo_realloc(sound, av_audio_fifo_size(sound) + room), "sound buffer");
    // The FIFO's planes, past what it holds, are written by the resampler and then claimed.
    std::uint8_t* planes[2] = {};
    Check(av_samples_alloc(planes, nullptr, 2, room, audio->sample_fmt, 0), "sound buffer");
    const std::uint8_t* input[1] = {reinterpret_cast<const std::uint8_t*>(pcm.data())};
    const int converted =
        swr_convert(resampler, planes, room, pcm.empty() ? nullptr : input, inputSamples);
    if (converted > 0) {
        av_audio_fifo_write(sound, reinterpret_cast<void**>(planes), converted);
    }
    av_freep(&planes[0]);
    Check(converted, "resampling the sound");
}

void VideoWriter::Encoding::EncodeSound(bool last) {
    while (av_audio_fifo_size(sound) >= audioFrameSize || (last && av_audio_fifo_size(sound) > 0)) {
        const int samples = std::min(audioFrameSize, av_audio_fifo_size(sound));
        av_frame_unref(audioFrame);
        audioFrame->nb_samples = samples;
        audioFrame->format = audio->sample_fmt;
        audioFrame->sample_rate = audio->sample_rate;
        Check(av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout), "sound frame");
        Check(av_frame_get_buffer(audioFrame, 0), "sound frame");
        av_audio_fifo_read(sound, reinterpret_cast<void**>(audioFrame->data), samples);
        audioFrame->pts = samplesWritten + soundDelay;
        samplesWritten += samples;
        Encode(audio, audioStream, audioFrame);
    }
}

void VideoWriter::Encoding::Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    Check(avcodec_send_frame(codec, frame), "encoding failed");
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return;
        }
        Check(received, "encoding failed");
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        Check(av_interleaved_write_frame(container, packet), "writing failed");
    }
}

void VideoWriter::Encoding::EncodePictures(bool all) {
    while (AVFrame* made = pictures->Oldest(all || pictures->Full())) {
        made->pts = picturesWritten++;
        Encode(video, videoStream, made);
        pictures->Pop();
    }
}

VideoWriter::VideoWriter(const std::string& path, const VideoOptions& options, FrameRange frames,
                         const Palette& palette, const std::string& modulePath)
    : SingleFileWriter(CheckedVideoOutput(path, options.format)),
      videoCodec(FindEncoder(options.format.videoEncoder, options.format)),
      audioCodec(FindEncoder(options.format.audioEncoder, options.format)) {
    encoding = std::make_unique<Encoding>(file, options, frames, palette, modulePath);
    encoding->Open(videoCodec, audioCodec);
}

VideoWriter::~VideoWriter() = default;

void VideoWriter::PassFrame(std::uint32_t) {
    encoding->soundtrack.SkipFrame();
}

void VideoWriter::WriteFrame(std::uint32_t number, FramePixels frame) {
    Encoding& e = *encoding;
    if (IsPictureFrame(e.frames.first, number, e.options.picturesPerSecond)) {
        e.EncodePictures(false);
        e.pictures->Add(frame);
    }
    e.AddSound(e.soundtrack.NextFrame());
    e.EncodeSound(false);
}

void VideoWriter::Finish() {
    Encoding& e = *encoding;
    e.EncodePictures(true);
    e.AddSound({});
    e.EncodeSound(true);
    e.Encode(e.video, e.videoStream, nullptr);
    e.Encode(e.audio, e.audioStream, nullptr);
    e.Check(av_write_trailer(e.container), "finishing the video failed");
    avio_flush(e.io);
    e.Check(e.io->error, "writing failed");
    encoding.reset();
    SingleFileWriter::Finish();
}
