// Writes the six bitmap resources of the demo into a folder.
#pragma once

#include <filesystem>

// floskets.bmp, back.bmp, sprites.bmp, font.bmp, vert.bmp and palette.bmp. Prints what failed
// and returns false when a file cannot be written.
bool WriteArtwork(const std::filesystem::path& folder);
