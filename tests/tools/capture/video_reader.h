// A video file read back with FFmpeg's libraries: every picture as RGB (converted with the
// colour range and matrix the file declares, as a player does) and the sound as it was coded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedVideo {
    std::string videoCodec;
    std::string audioCodec;
    std::string pixelFormat;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    std::vector<std::string> pictures; // width * height * 3 bytes each: red, green, blue
    // Each picture's BT.709 limited-range luma, as coded or (for RGB video) converted: what
    // the codec itself kept, whatever 4:2:0 chroma does at the blocks' edges.
    std::vector<std::string> luma;
    std::vector<double> pictureTimes; // seconds
    // Interleaved stereo 16-bit samples, when the sound was coded as such (FLAC).
    std::vector<std::int16_t> sound;
    std::int64_t soundSamples = 0; // per channel, whatever the coding
    double soundStart = 0;         // seconds, of the first sample played
    bool keepPictures = true;
};

// Throws std::runtime_error when the file cannot be read. Without pictures only their times
// are kept.
DecodedVideo DecodeVideo(const std::string& path, bool pictures = true);
