// Writes the demo's music module, "vobbel.mod".
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The bytes of vobbel.mod; the same on every run and every build.
std::vector<std::uint8_t> BuildVobbelModule();
// Writes folder/vobbel.mod; false (with a message on stderr) when the file cannot be written.
bool WriteModule(const std::filesystem::path& folder);
