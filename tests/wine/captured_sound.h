// The file Wine's recording sound device writes (alsa_capture.conf.in): in the folder the Wine
// runner gives this run (VORNIX_RUN_DIR), so that programs running side by side each record
// their own; CAPTURED_SOUND when the program is run by hand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string CapturedSoundFile() {
    if (const char* folder = std::getenv("VORNIX_RUN_DIR")) {
        // Wine maps the Unix file system to drive Z:.
        return std::string("Z:") + folder + "/captured-sound.raw";
    }
    return CAPTURED_SOUND;
}

// The samples the device was sent (16-bit stereo); none when it was never opened.
inline std::vector<std::int16_t> CapturedSamples() {
    std::vector<std::int16_t> samples;
    if (std::FILE* file = std::fopen(CapturedSoundFile().c_str(), "rb")) {
        std::int16_t buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, sizeof buffer[0], 4096, file)) > 0) {
            samples.insert(samples.end(), buffer, buffer + got);
        }
        std::fclose(file);
    }
    return samples;
}
