/*
 * Demuxes a media file and decodes its best video and best audio stream into one DecodedVideo.
 * DecodeVideo reads packets in file order and hands each to Drain with its stream's Decoder; Drain
 * passes the frames that come out to TakePicture or TakeSound, which append to the shared result.
 * After the last packet both decoders must be flushed, or the frames they still hold would be
 * lost.
 */
#include "video_reader.h"

#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// FFmpeg reports errors as negative numbers; zero and above pass, so a stream index can be checked
// here too.
void Check(int result, const char* what) {
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// Owns the codec context; the stream is borrowed from the container and is valid only while that
// stays open.
struct Decoder {
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    ~Decoder() { avcodec_free_context(&context); }

    void Open(AVStream* of) {
        stream = of;
        const AVCodec* codec = avcodec_find_decoder(of->codecpar->codec_id);
        context = avcodec_alloc_context3(codec);
        Check(avcodec_parameters_to_context(context, of->codecpar), "parameters");
        Check(avcodec_open2(context, codec, nullptr), "decoder");
    }
};

void TakePicture(const AVFrame* frame, const AVStream* stream, DecodedVideo& video) {
    // Timestamps count units of the stream's time base: 500 at 1/1000 is 0.5 seconds. The time is
    // stored before the early return because it is wanted even when pictures are not kept.
    video.pictureTimes.push_back(static_cast<double>(frame->best_effort_timestamp) *
                                 av_q2d(stream->time_base));
    if (!video.keepPictures) {
        return;
    }
    // Source and target sizes are equal, so this converts only the pixel format.
    SwsContext* scaler = sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
        nullptr, nullptr, nullptr);
    // RGB frames carry no YUV matrix to undo. For the others, the matrix and range come from the
    // frame, and the output is full-range RGB; 0 leaves brightness alone and 1 << 16 is 1.0 in
    // 16.16 fixed point for contrast and saturation.
    if (frame->colorspace != AVCOL_SPC_RGB) {
        const int* matrix = sws_getCoefficients(
            frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
        const int full = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        sws_setColorspaceDetails(scaler, matrix, full, matrix, 1, 0, 1 << 16, 1 << 16);
    }
    std::string rgb(static_cast<std::size_t>(frame->width) * frame->height * 3, '\0');
    std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(rgb.data())};
    const int pitches[1] = {frame->width * 3};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches);
    sws_freeContext(scaler);
    video.pictures.push_back(std::move(rgb));

    std::string luma(static_cast<std::size_t>(frame->width) * frame->height, '\0');
    if (frame->format == AV_PIX_FMT_YUV420P) {
        for (int y = 0; y < frame->height; ++y) {
            // Copied row by row because linesize may exceed the width: the padding at the end of
            // each row must not get into the packed luma.
            luma.replace(static_cast<std::size_t>(y) * frame->width, frame->width,
                         reinterpret_cast<const char*>(frame->data[0] + y * frame->linesize[0]),
                         frame->width);
        }
    } else {
        AVFrame* yuv = av_frame_alloc();
        yuv->format = AV_PIX_FMT_YUV420P;
        yuv->width = frame->width;
        yuv->height = frame->height;
        Check(av_frame_get_buffer(yuv, 0), "picture");
        SwsContext* toYuv =
            sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                           frame->width, frame->height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // Full range in (1), limited range out (0): RGB black becomes luma 16 and white 235.
        sws_setColorspaceDetails(toYuv, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        sws_scale(toYuv, frame->data, frame->linesize, 0, frame->height, yuv->data, yuv->linesize);
        sws_freeContext(toYuv);
        for (int y = 0; y < frame->height; ++y) {
            luma.replace(static_cast<std::size_t>(y) * frame->width, frame->width,
                         reinterpret_cast<const char*>(yuv->data[0] + y * yuv->linesize[0]),
                         frame->width);
        }
        av_frame_free(&yuv);
    }
    // Pushed once per kept picture, so pictures, luma and pictureTimes share the same index.
    video.luma.push_back(std::move(luma));
}

void TakeSound(const AVFrame* frame, const AVStream* stream, DecodedVideo& video) {
    // A count of zero marks the first frame, so this test has to come before the count is raised.
    if (video.soundSamples == 0) {
        video.soundStart =
            static_cast<double>(frame->best_effort_timestamp) * av_q2d(stream->time_base);
    }
    video.soundSamples += frame->nb_samples;
    // S16 is the interleaved format, with both channels in data[0]: a frame of 1024 samples per
    // channel appends 2048 values. Sound in other formats is counted but not stored.
    if (frame->format == AV_SAMPLE_FMT_S16) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(frame->data[0]);
        video.sound.insert(video.sound.end(), samples, samples + frame->nb_samples * 2);
    }
}

// Sends the packet (or, with none, the end) and takes every frame that comes out.
void Drain(Decoder& decoder, const AVPacket* packet, AVFrame* frame, DecodedVideo& video) {
    // Taking every ready frame after each packet leaves the decoder room, so that the next send is
    // not refused with EAGAIN.
    Check(avcodec_send_packet(decoder.context, packet), "decoding");
    while (avcodec_receive_frame(decoder.context, frame) == 0) {
        if (decoder.context->codec_type == AVMEDIA_TYPE_VIDEO) {
            TakePicture(frame, decoder.stream, video);
        } else {
            TakeSound(frame, decoder.stream, video);
        }
        av_frame_unref(frame);
    }
}

} // namespace

DecodedVideo DecodeVideo(const std::string& path, bool pictures) {
    // The log level is global to the process, so it stays quiet after this call returns.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* container = nullptr;
    Check(avformat_open_input(&container, path.c_str(), nullptr, nullptr), "open");
    // avformat_close_input takes the address of the pointer, so that address is what is held. It
    // is set up only after a successful open, since a failed one frees the context itself.
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> closer(
        &container, avformat_close_input);
    Check(avformat_find_stream_info(container, nullptr), "stream info");
    const int videoIndex = av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(container, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A file lacking either kind of stream is rejected here, before the indices are used.
    Check(videoIndex, "video stream");
    Check(audioIndex, "audio stream");
    // Declared after the closer, so both decoders are destroyed before the container that owns
    // their streams.
    Decoder picture;
    Decoder sound;
    picture.Open(container->streams[videoIndex]);
    sound.Open(container->streams[audioIndex]);

    DecodedVideo video;
    video.keepPictures = pictures;
    video.videoCodec = avcodec_get_name(picture.stream->codecpar->codec_id);
    video.audioCodec = avcodec_get_name(sound.stream->codecpar->codec_id);
    video.pixelFormat =
        av_get_pix_fmt_name(static_cast<AVPixelFormat>(picture.stream->codecpar->format));
    video.width = picture.stream->codecpar->width;
    video.height = picture.stream->codecpar->height;
    video.sampleRate = sound.stream->codecpar->sample_rate;

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(container, packet) >= 0) {
        if (packet->stream_index == videoIndex) {
            Drain(picture, packet, frame, video);
        } else if (packet->stream_index == audioIndex) {
            Drain(sound, packet, frame, video);
        }
        av_packet_unref(packet);
    }
    // A null packet signals the end of the stream, which makes a decoder release frames it held
    // back, for example to reorder pictures.
    Drain(picture, nullptr, frame, video);
    Drain(sound, nullptr, frame, video);
    av_frame_free(&frame);
    av_packet_free(&packet);
    return video;
}
