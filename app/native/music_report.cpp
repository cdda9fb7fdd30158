#include "app/native/music_report.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "plugin/module_file.h"

namespace {

// Why the plug-in refused the module: the file is not there, is no file it reads, or is no
// module it plays.
void SayWhyRefused(const char* path) {
    struct stat status {};
    if (stat(path, &status) != 0) {
        std::fprintf(stderr,
                     "vornix: music missing: %s: %s (it is read from the folder vornix is "
                     "started in)\n",
                     path, std::strerror(errno));
    } else if (!S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "vornix: music refused: %s is not a regular file\n", path);
    } else if (static_cast<std::uint64_t>(status.st_size) > npmod32::kMaxModuleFileBytes) {
        std::fprintf(stderr, "vornix: music refused: %s is larger than %zu MiB\n", path,
                     npmod32::kMaxModuleFileBytes >> 20);
    } else {
        std::fprintf(stderr,
                     "vornix: music refused: %s (%lld bytes) is not a module the player reads, "
                     "or cannot be read\n",
                     path, static_cast<long long>(status.st_size));
    }
}

} // namespace

void SayMusicOutcome(const char* modulePath, MusicStart outcome) {
    switch (outcome) {
    case MusicStart::playing:
        std::fprintf(stderr, "vornix: music: playing %s\n", modulePath);
        break;
    case MusicStart::noPlayer:
        std::fprintf(stderr, "vornix: no music: the plug-in made no player\n");
        break;
    case MusicStart::moduleRefused:
        SayWhyRefused(modulePath);
        break;
    case MusicStart::noSoundDevice:
        // The plug-in plays through this same SDL, so its reason is SDL's last error.
        std::fprintf(stderr, "vornix: no sound device: %s (SDL_AUDIODRIVER picks the output)\n",
                     SDL_GetError());
        break;
    }
}
