// The page's screenshot encoder, a WebAssembly module of its own (vornix-png.js and .wasm) that
// the page fetches on the first F12 only: libpng and zlib stay out of the demo's own download.
// It writes a frame as display/palette_png writes it for vornix-capture --png, the same bytes.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "display/palette.h"
#include "display/palette_png.h"

// width x height indices, rows one after another, and the 256 colours as red, green, blue for
// each entry: the PNG's bytes (released with free) and their count in *size, or null when
// libpng fails.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint8_t*
EncodeScreenshot(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                 const std::uint8_t* colours, std::size_t* size) {
    const Palette palette = PaletteOfBytes(colours);
    char* bytes = nullptr;
    std::FILE* stream = open_memstream(&bytes, size);
    if (stream == nullptr) {
        return nullptr;
    }
    const bool written = WritePalettePng(stream, pixels, width, height, width, palette).empty();
    // The buffer and its size are final once the stream is closed.
    if (std::fclose(stream) != 0 || !written) {
        std::free(bytes);
        return nullptr;
    }
    return reinterpret_cast<std::uint8_t*>(bytes);
}
