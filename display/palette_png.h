// A frame of palette indices as an 8-bit palette PNG that carries the 256 colours: what
// vornix-capture's --png writes for each frame and what the native program's screenshot key
// writes, the same bytes for the same frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "display/palette.h"

// Writes width x height indices, rows pitch bytes apart, to stream. Empty when it is written,
// else libpng's reason.
std::string WritePalettePng(std::FILE* stream, const std::uint8_t* pixels, std::uint32_t width,
                            std::uint32_t height, std::size_t pitch, const Palette& palette);
