// Module files on Windows: opened with CreateFileA and judged by the open handle.
#include "module_file.h"

#include <windows.h>

#include <algorithm>

namespace npmod32 {
namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

std::optional<std::vector<std::uint8_t>> ReadModuleFile(const char* path) {
    if (path == nullptr) {
        return std::nullopt;
    }
    // Shared as the C library's fopen shares a file, so a module open in an editor still
    // plays. A directory cannot be opened this way (that takes FILE_FLAG_BACKUP_SEMANTICS).
    const Handle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    // Pipes, consoles and devices ("CON", "COM1") are not files on a disk.
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    const std::uint64_t size =
        (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    if (size > kMaxModuleFileBytes) {
        return std::nullopt;
    }
    // One byte more than the size, so that the end is seen in the first pass; a file that grows
    // while it is read is followed up to the limit and refused beyond it.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kMaxModuleFileBytes) {
                return std::nullopt;
            }
            bytes.resize(std::min(bytes.size() * 2, kMaxModuleFileBytes + 1));
        }
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + filled, static_cast<DWORD>(bytes.size() - filled),
                      &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace npmod32
