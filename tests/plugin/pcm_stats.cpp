/*
 * Turns 16-bit samples into a level or a clip count, and raw bytes into samples.
 */
#include "pcm_stats.h"

#include <cmath>
#include <fstream>
#include <iterator>

double Rms(const std::int16_t* pcm, std::size_t count) {
    if (count == 0) {
        // Without this, 0.0 / 0 would give NaN, which compares unequal to everything.
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += static_cast<double>(pcm[i]) * pcm[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

std::size_t CountClipped(const std::vector<std::int16_t>& pcm) {
    std::size_t clipped = 0;
    for (std::int16_t value : pcm) {
        if (value == 32767 || value == -32768) {
            ++clipped;
        }
    }
    return clipped;
}

std::vector<std::int16_t> ReadPcmFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // Halving rounds down, so an odd last byte is dropped; an unreadable file gives an empty
    // result.
    std::vector<std::int16_t> pcm(bytes.size() / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // Unsigned, or a low byte of 0xFF would sign-extend and swallow the high byte: FF 7F must
        // give 32767, not -1.
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        pcm[i] = static_cast<std::int16_t>(low | (high << 8));
    }
    return pcm;
}
