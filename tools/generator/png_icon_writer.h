// Writes the icon's sizes as PNG files, the form desktops' icon themes take.
#pragma once

#include <filesystem>

// FOLDER/vornix-SIZE.png for each of iconSizes. Prints what failed and returns false when a
// file cannot be written.
bool WriteIcons(const std::filesystem::path& folder);
