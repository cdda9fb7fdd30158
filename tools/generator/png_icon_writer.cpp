/*
 * Draws each icon size and stores it as a palette PNG in the demo's colours, with canvas pixels
 * passed on unconverted as indices; the first failure ends the run and leaves earlier icons in
 * place.
 */
#include "png_icon_writer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "display/palette_png.h"
#include "icon_art.h"
#include "palette_bitmap.h"

namespace {

Palette IconPalette() {
    const std::vector<Rgb> colours = DemoPalette();
    Palette palette{};
    // Palette must not have more entries than the 256 colours DemoPalette returns.
    for (std::size_t index = 0; index < palette.size(); ++index) {
        palette[index] = {colours[index].red, colours[index].green, colours[index].blue};
    }
    return palette;
}

bool WritePng(const std::filesystem::path& path, const Canvas& icon) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    std::string problem =
        file ? WritePalettePng(file, icon.pixels.data(), static_cast<std::uint32_t>(icon.width),
                               static_cast<std::uint32_t>(icon.height),
                               static_cast<std::size_t>(icon.width), IconPalette())
             : "cannot be created";
    // Closes the file even after a failed write; buffered data may fail only here, and an earlier
    // problem keeps its message.
    if (file && std::fclose(file) != 0 && problem.empty()) {
        problem = "cannot be written";
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.string().c_str(), problem.c_str());
    }
    return problem.empty();
}

} // namespace

bool WriteIcons(const std::filesystem::path& folder) {
    for (const int size : iconSizes) {
        if (!WritePng(folder / ("vornix-" + std::to_string(size) + ".png"), MakeIcon(size))) {
            return false;
        }
    }
    return true;
}
