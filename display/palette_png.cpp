#include "display/palette_png.h"

#include <vector>

#include <png.h>

std::string WritePalettePng(std::FILE* stream, const std::uint8_t* pixels, std::uint32_t width,
                            std::uint32_t height, std::size_t pitch, const Palette& palette) {
    std::vector<std::uint8_t> colourMap; // red, green, blue for each entry
    colourMap.reserve(palette.size() * 3);
    for (const auto& entry : palette) {
        colourMap.insert(colourMap.end(), {entry.red, entry.green, entry.blue});
    }

    // The simplified API writes colour-mapped data with 256 entries as an 8-bit palette image,
    // and reports failure through the structure instead of a longjmp.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    const int written = png_image_write_to_stdio(&image, stream, 0, pixels,
                                                 static_cast<png_int_32>(pitch), colourMap.data());
    std::string message = written ? std::string() : std::string(image.message);
    png_image_free(&image);
    return message;
}
