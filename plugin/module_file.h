// Reading a module file into memory. The player hands libxmp bytes, never a path: given a path,
// libxmp runs outside programs on some files (an "unrar" or "unmo3" found on PATH), so the
// contents of a file would decide what runs. One implementation per platform
// (native/module_file.cpp, win32/module_file.cpp), because only the platform's own calls can
// open a file without waiting on it and then check what was opened.
#pragma once

#include <algorithm>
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

// The bytes of an opened file whose size was size when it was checked, read with
// read(buffer, count), which gives the count read (0 at the end) or nothing on an error. One
// byte more than the size is asked for, so that the end is seen in the first pass; a file that
// grows while it is read is followed up to the limit and refused beyond it.
template <typename ReadFunction>
std::optional<std::vector<std::uint8_t>> ReadWithinLimit(std::uint64_t size, ReadFunction read) {
    if (size > kMaxModuleFileBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kMaxModuleFileBytes) {
                return std::nullopt;
            }
            bytes.resize(std::min(bytes.size() * 2, kMaxModuleFileBytes + 1));
        }
        const std::optional<std::size_t> got = read(bytes.data() + filled, bytes.size() - filled);
        if (!got) {
            return std::nullopt;
        }
        if (*got == 0) {
            break;
        }
        filled += *got;
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace npmod32
