// Module files on Windows: opened with CreateFileA and judged by the open handle.
#include "module_file.h"

#include <windows.h>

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
    return ReadWithinLimit(
        size, [&file](std::uint8_t* buffer, std::size_t count) -> std::optional<std::size_t> {
            DWORD got = 0;
            if (!ReadFile(file.get(), buffer, static_cast<DWORD>(count), &got, nullptr)) {
                return std::nullopt;
            }
            return std::size_t{got};
        });
}

} // namespace npmod32
