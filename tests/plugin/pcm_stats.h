// Measures of interleaved 16-bit PCM that the tests judge sound by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Root mean square over all values, in sample units (full scale is 32768).
double Rms(const std::int16_t* pcm, std::size_t count);
inline double Rms(const std::vector<std::int16_t>& pcm) {
    return Rms(pcm.data(), pcm.size());
}
// Values at the limits of the format (+32767 or -32768): clipped output.
std::size_t CountClipped(const std::vector<std::int16_t>& pcm);
// The whole file as little-endian 16-bit values (the S16 samples the output writes on x86).
std::vector<std::int16_t> ReadPcmFile(const std::string& path);
