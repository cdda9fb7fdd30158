// Writes the first seconds of a module as the plug-in's player renders them for the demo (looped,
// from position 1), as raw interleaved stereo 16-bit PCM: what the program's sound must be. The
// render streams through one fixed piece, however many seconds are asked for.
// Usage: vornix-offline-render MODULE SECONDS OUTPUT
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "player.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MODULE SECONDS OUTPUT\n", argv[0]);
        return 2;
    }
    npmod32::ModuleRenderer renderer(npmod32::ParseOptions(npmod32::kDemoOptions));
    if (!renderer.Load(argv[1])) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    constexpr int kPiece = 4096;
    std::vector<std::int16_t> pcm(2 * kPiece);
    const long long frames = std::atoll(argv[2]) * npmod32::kOutputRate;
    bool written = true;
    for (long long done = 0; done < frames && written; done += kPiece) {
        const int piece = static_cast<int>(frames - done < kPiece ? frames - done : kPiece);
        renderer.Render(pcm.data(), piece);
        const std::size_t values = 2 * static_cast<std::size_t>(piece);
        written = std::fwrite(pcm.data(), sizeof pcm[0], values, out) == values;
    }
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
