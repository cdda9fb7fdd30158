// The palette's file source over any file contents. The colours a file cannot provide stay
// those of the colour cube, so a file too short for a header changes nothing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "assets/dib_header.h"
#include "assets/palette.h"
#include "fuzz/require.h"

namespace {

// Unique per process: the replays of two builds may run at the same time.
const std::string& InputPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("vornix-palette-fuzz-" + std::to_string(std::random_device{}()) + ".bmp"))
            .string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Palette cube = LoadPalette(PaletteSource::FromFile(""));
    {
        std::ofstream file(InputPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_REQUIRE(file);
    }
    const Palette palette = LoadPalette(PaletteSource::FromFile(InputPath()));
    FUZZ_REQUIRE(size >= fileHeaderSize + infoHeaderSize || palette == cube);
    std::filesystem::remove(InputPath());
    return 0;
}
