// The file Wine's recording sound device writes (alsa_capture.conf.in): in the folder the Wine
// runner gives this run (VORNIX_RUN_DIR), so that programs running side by side each record
// their own; CAPTURED_SOUND when the program is run by hand.
#pragma once

#include <cstdlib>
#include <string>

inline std::string CapturedSoundFile() {
    if (const char* folder = std::getenv("VORNIX_RUN_DIR")) {
        // Wine maps the Unix file system to drive Z:.
        return std::string("Z:") + folder + "/captured-sound.raw";
    }
    return CAPTURED_SOUND;
}
