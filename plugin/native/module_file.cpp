// Module files on POSIX systems: opened without blocking, then judged by the open descriptor.
#include "module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace npmod32 {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<std::vector<std::uint8_t>> ReadModuleFile(const char* path) {
    if (path == nullptr) {
        return std::nullopt;
    }
    // Without O_NONBLOCK, opening a FIFO that nobody writes to waits for a writer for ever.
    // The flag stays on while reading: the few special files that pass as regular ones (in
    // /proc) then give EAGAIN instead of waiting.
    const Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        return std::nullopt;
    }
    return ReadWithinLimit(
        static_cast<std::uint64_t>(status.st_size),
        [&file](std::uint8_t* buffer, std::size_t count) -> std::optional<std::size_t> {
            for (;;) {
                const ssize_t got = read(file.get(), buffer, count);
                if (got >= 0) {
                    return static_cast<std::size_t>(got);
                }
                if (errno != EINTR) {
                    return std::nullopt;
                }
            }
        });
}

} // namespace npmod32
