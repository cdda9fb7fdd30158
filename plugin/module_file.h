// Reading a module file into memory. The player hands libxmp bytes, never a path: given a path,
// libxmp runs outside programs on some files (an "unrar" or "unmo3" found on PATH), so the
// contents of a file would decide what runs. One implementation per platform
// (native/module_file.cpp, win32/module_file.cpp), because only the platform's own calls can
// open a file without waiting on it and then check what was opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace npmod32 {

// The largest module file read: 64 MiB. A four-channel ProTracker module is at most about 4 MB
// (31 samples of 128 KB), and even the rare XM or IT file with long 16-bit samples stays at a
// few tens of megabytes, so no module a person plays is turned away. The bound keeps a file
// that is not a module from making the plug-in take memory without end: the bytes and libxmp's
// own copy of the samples fit easily in a 32-bit process.
inline constexpr std::size_t kMaxModuleFileBytes = std::size_t{64} << 20;

// The whole file, or nothing when path does not name a regular file (after symbolic links),
// cannot be read, or holds more than kMaxModuleFileBytes. Never waits on the file: a FIFO, a
// device or a directory of that name is refused at once. What is checked is what was opened,
// so a name that changes meanwhile cannot slip another kind of file in.
std::optional<std::vector<std::uint8_t>> ReadModuleFile(const char* path);

} // namespace npmod32
