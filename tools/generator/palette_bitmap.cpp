#include "palette_bitmap.h"

#include <array>

std::vector<Rgb> DemoPalette() {
    // 0 is black and the colour key; 1 to 18 are the layers' colours; 19 is a spare black.
    constexpr std::array<std::uint32_t, 20> layerColours{
        0x000000, 0xe100df, 0x00df00, 0x99ffff, 0xffffff, 0xefefff, 0xe9e9ff,
        0xcfcfff, 0xbfb8ff, 0xafa8ff, 0x9f98ff, 0xef00ff, 0xe900ff, 0xcf00ff,
        0xbf00ff, 0xaf00ff, 0x9f00ff, 0x8f00ff, 0xffff00, 0x000000,
    };
    std::vector<Rgb> colours(256);
    for (std::size_t i = 0; i < layerColours.size(); ++i) {
        colours[i] = {static_cast<std::uint8_t>(layerColours[i] >> 16),
                      static_cast<std::uint8_t>(layerColours[i] >> 8),
                      static_cast<std::uint8_t>(layerColours[i])};
    }
    // A six-level colour cube; its index 30 is the pure red of the line pen.
    for (unsigned n = 20; n < 216; ++n) {
        colours[n] = {static_cast<std::uint8_t>(0x33 * ((n / 6) % 6)),
                      static_cast<std::uint8_t>(0x33 * (n / 36)),
                      static_cast<std::uint8_t>(0x33 * (n % 6))};
    }
    // 216 to 255 stay black.
    return colours;
}
