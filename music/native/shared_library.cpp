// The shared-library seam on POSIX systems with the dynamic loader and /proc.
#include "music/shared_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "music/platform_files.h"

namespace {

std::string lastFailure;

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

// What dlopen cannot be left to find out for itself, or empty. It opens with a blocking open
// (a FIFO of the library's name would hold the program there for ever), and glibc maps the
// file's segments and reads them: one that runs past the end of a file cut short (a broken
// copy) kills the program with SIGBUS instead of failing the load. So the file must be a
// regular one, and an ELF file of this machine's class must hold all that its program headers
// point at. Everything else about it is dlopen's to judge and to word.
std::string Unloadable(const char* path) {
    const Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || fstat(file.get(), &status) != 0) {
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        return std::string(path) + ": not a regular file";
    }
    const auto size = static_cast<unsigned long long>(status.st_size);
    const std::string cutShort =
        std::string(path) + ": cut short at " + std::to_string(size) + " bytes (a damaged copy?)";
    ElfW(Ehdr) header{};
    const ssize_t got = pread(file.get(), &header, sizeof header, 0);
    if (got < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return {};
    }
    if (got < static_cast<ssize_t>(sizeof header)) {
        return cutShort;
    }
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_phentsize != sizeof(ElfW(Phdr))) {
        return {};
    }
    if (header.e_phoff + static_cast<unsigned long long>(header.e_phnum) * sizeof(ElfW(Phdr)) >
        size) {
        return cutShort;
    }
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        const off_t at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
        if (pread(file.get(), &segment, sizeof segment, at) !=
                static_cast<ssize_t>(sizeof segment) ||
            static_cast<unsigned long long>(segment.p_offset) + segment.p_filesz > size) {
            return cutShort;
        }
    }
    return {};
}

} // namespace

SharedLibrary LoadSharedLibrary(const char* path) {
    if (std::string reason = Unloadable(path); !reason.empty()) {
        lastFailure = std::move(reason);
        return nullptr;
    }
    // RTLD_LOCAL keeps the plug-in's symbols out of the program's global namespace; a path with a
    // slash in it makes dlopen use that file alone.
    SharedLibrary library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror's text lasts only until the next dl call.
        const char* reason = dlerror();
        lastFailure = reason != nullptr ? reason : std::string(path) + ": cannot be loaded";
    }
    return library;
}

std::string LoadFailureReason() {
    return lastFailure;
}

SymbolAddress FindSymbol(SharedLibrary library, const char* name) {
    return reinterpret_cast<SymbolAddress>(dlsym(library, name));
}

void FreeSharedLibrary(SharedLibrary library) {
    dlclose(library);
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) {
        return {};
    }
    std::string folder(path, static_cast<size_t>(length));
    const size_t slash = folder.rfind(pathSeparator);
    if (slash == std::string::npos) {
        return {};
    }
    folder.resize(slash == 0 ? 1 : slash);
    return folder;
}
