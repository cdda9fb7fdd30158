// Writes the first seconds of a module as the plug-in's player renders them (looped, as the
// program asks for it), as raw interleaved stereo 16-bit PCM: what the program's sound must be.
// Usage: vornix-offline-render MODULE SECONDS OUTPUT
#include <cstdio>
#include <cstdlib>

#include "player.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MODULE SECONDS OUTPUT\n", argv[0]);
        return 2;
    }
    npmod32::PlayerOptions options;
    options.loop = true;
    const int frames = std::atoi(argv[2]) * npmod32::kOutputRate;
    const auto pcm = npmod32::RenderModuleFile(argv[1], options, frames);
    if (pcm.empty()) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr || std::fwrite(pcm.data(), sizeof pcm[0], pcm.size(), out) != pcm.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
