#include "tools/capture/output_file.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/capture/capture_error.h"

namespace {

// mkstemp creates files readable by their owner alone; a finished output gets the permissions
// any other new file would get.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links leads to, whether or not it exists; path itself when it
// is no link. Empty, with errno set, for a loop.
std::string FollowLinks(const std::string& path) {
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat entry {};
        if (lstat(target.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            return target;
        }
        std::vector<char> text(static_cast<std::size_t>(entry.st_size) + 1);
        const ssize_t length = readlink(target.c_str(), text.data(), text.size());
        if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
            return target;
        }
        const std::string next(text.data(), static_cast<std::size_t>(length));
        target = next.starts_with('/') ? next : FolderOf(target) + next;
    }
    errno = ELOOP;
    return {};
}

// A name of fixed length beside the output, so that an output name as long as the file system
// allows still leaves room for it; never one that exists, as each is taken by an exclusive
// create or link.
std::string HiddenNameBeside(const std::string& path) {
    static std::mt19937 generator{std::random_device{}()};
    static constexpr std::string_view letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string name = FolderOf(path) + ".vornix-";
    for (int letter = 0; letter < 6; ++letter) {
        name += letters[pick(generator)];
    }
    return name;
}

// Links a file under hidden names beside path until one is free: makeLink(name) makes the link
// and says whether it did. The name, or empty with errno set.
template <typename MakeLink>
std::string LinkHiddenBeside(const std::string& path, MakeLink makeLink) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = HiddenNameBeside(path);
        if (makeLink(name)) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

// Gives an unnamed file a hidden name beside path; the name, or empty with errno set.
std::string LinkUnnamedBeside(int descriptor, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    return LinkHiddenBeside(path, [&](const std::string& name) {
        return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
               (errno == ENOENT &&
                linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0);
    });
}

// A second name for the file at path, so that it survives being renamed over. Empty when there
// is no such file or the file system cannot link (the file is then replaced without a way
// back).
std::string LinkBackup(const std::string& path) {
    struct stat existing {};
    if (lstat(path.c_str(), &existing) != 0) {
        return {};
    }
    return LinkHiddenBeside(
        path, [&](const std::string& name) { return link(path.c_str(), name.c_str()) == 0; });
}

} // namespace

std::optional<int> OutputDescriptor(const std::string& path) {
    if (path == "-" || path == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (path == "/dev/stderr") {
        return STDERR_FILENO;
    }
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder)) {
            continue;
        }
        const char* digits = path.c_str() + folder.size();
        const char* end = path.c_str() + path.size();
        int descriptor = -1;
        const auto [stop, error] = std::from_chars(digits, end, descriptor);
        if (error == std::errc{} && stop == end && digits != end && *digits != '+') {
            return descriptor;
        }
    }
    return std::nullopt;
}

OutputFile::OutputFile(std::string destination) : path(std::move(destination)) {
    if (const auto descriptor = OutputDescriptor(path)) {
        OpenDescriptor(*descriptor);
        return;
    }
    const std::string target = FollowLinks(path);
    if (target.empty()) {
        FailWithErrno(errno);
    }
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            // Would otherwise only show when the finished file is named.
            FailWithErrno(EISDIR);
        }
        if (!S_ISREG(existing.st_mode)) {
            OpenDirectly();
            return;
        }
    }
    OpenUnnamed(target);
}

void OutputFile::OpenDescriptor(int descriptor) {
    if (descriptor == STDOUT_FILENO) {
        stream = stdout;
        closesStream = false;
        return;
    }
    WriteTo(fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
}

void OutputFile::OpenDirectly() {
    stream = std::fopen(path.c_str(), "wb");
    if (!stream) {
        FailWithErrno(errno);
    }
}

void OutputFile::OpenUnnamed(const std::string& target) {
    targetPath = target;
    const std::string folder = FolderOf(target);
    const int descriptor =
        open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Kernels and file systems without unnamed files say so in one of these ways.
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        OpenHidden(target);
        return;
    }
    WriteTo(descriptor);
}

void OutputFile::OpenHidden(const std::string& target) {
    std::string pattern = HiddenNameBeside(target);
    pattern.replace(pattern.size() - 6, 6, "XXXXXX");
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = mkstemp(buffer.data());
    if (descriptor >= 0) {
        fchmod(descriptor, NewFileMode());
    }
    try {
        WriteTo(descriptor);
    } catch (...) {
        unlink(buffer.data());
        throw;
    }
    temporaryPath = buffer.data();
}

void OutputFile::WriteTo(int descriptor) {
    if (descriptor < 0) {
        FailWithErrno(errno);
    }
    stream = fdopen(descriptor, "wb");
    if (!stream) {
        const int error = errno;
        close(descriptor);
        FailWithErrno(error);
    }
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path(std::move(other.path)), targetPath(std::move(other.targetPath)),
      temporaryPath(std::exchange(other.temporaryPath, {})),
      unnamedFile(std::exchange(other.unnamedFile, -1)),
      stream(std::exchange(other.stream, nullptr)), closesStream(other.closesStream),
      pendingError(other.pendingError), size(other.size), device(other.device), inode(other.inode) {
}

OutputFile::~OutputFile() {
    if (stream && closesStream) {
        std::fclose(stream);
    }
    if (unnamedFile >= 0) {
        close(unnamedFile);
    }
    if (!temporaryPath.empty()) {
        unlink(temporaryPath.c_str());
    }
}

bool OutputFile::TryWrite(const void* data, std::size_t bytes) {
    if (pendingError != 0) {
        return false;
    }
    if (std::fwrite(data, 1, bytes, stream) != bytes) {
        pendingError = errno != 0 ? errno : EIO;
        return false;
    }
    size += bytes;
    return true;
}

void OutputFile::Write(const void* data, std::size_t bytes) {
    if (!TryWrite(data, bytes)) {
        FailWithErrno(pendingError);
    }
}

void OutputFile::Finish() {
    if (pendingError != 0) {
        FailWithErrno(pendingError);
    }
    if (!stream) {
        return;
    }
    if (!closesStream) {
        if (std::fflush(stream) != 0) {
            FailWithErrno(errno);
        }
        return;
    }
    int error = 0;
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream)) {
        error = errno != 0 ? errno : EIO;
    }
    struct stat written {};
    if (error == 0 && !targetPath.empty() && fstat(fileno(stream), &written) == 0) {
        // What the file holds, also where a library wrote to the stream itself or went back.
        size = static_cast<std::uintmax_t>(written.st_size);
        device = written.st_dev;
        inode = written.st_ino;
    }
    if (error == 0 && !targetPath.empty() && temporaryPath.empty()) {
        // The unnamed file lives while a descriptor holds it. Without one to spare (many PNG
        // files) it takes its hidden name now.
        unnamedFile = fcntl(fileno(stream), F_DUPFD_CLOEXEC, 0);
        if (unnamedFile < 0) {
            temporaryPath = LinkUnnamedBeside(fileno(stream), targetPath);
            if (temporaryPath.empty()) {
                error = errno;
            }
        }
    }
    if (std::fclose(std::exchange(stream, nullptr)) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        FailWithErrno(error);
    }
}

void OutputFile::NameHidden() {
    if (unnamedFile < 0) {
        return;
    }
    temporaryPath = LinkUnnamedBeside(unnamedFile, targetPath);
    if (temporaryPath.empty()) {
        FailWithErrno(errno);
    }
    close(std::exchange(unnamedFile, -1));
}

void OutputFile::CheckApart(std::span<OutputFile* const> files) {
    const auto sameFile = [](const OutputFile& a, const OutputFile& b) {
        if (a.targetPath == b.targetPath) {
            return true;
        }
        struct stat first {};
        struct stat second {};
        return stat(a.targetPath.c_str(), &first) == 0 &&
               stat(b.targetPath.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    };
    for (std::size_t later = 1; later < files.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const OutputFile& a = *files[earlier];
            const OutputFile& b = *files[later];
            if (!a.targetPath.empty() && !b.targetPath.empty() && sameFile(a, b)) {
                throw CaptureError("'" + b.path + "' and '" + a.path +
                                   "' are one file, which two outputs would write");
            }
        }
    }
}

void OutputFile::PutInPlace(std::span<OutputFile* const> files) {
    struct Placed {
        const OutputFile* file;
        std::string backup;
        bool replacedWithoutBackup;
    };
    std::vector<Placed> placed;
    // Takes back what the run put in place, but only files that are still its own: another
    // program may have written the name since.
    const auto undo = [&placed] {
        for (auto done = placed.rbegin(); done != placed.rend(); ++done) {
            if (!done->backup.empty()) {
                std::rename(done->backup.c_str(), done->file->targetPath.c_str());
                continue;
            }
            struct stat now {};
            if (!done->replacedWithoutBackup && lstat(done->file->targetPath.c_str(), &now) == 0 &&
                now.st_dev == done->file->device && now.st_ino == done->file->inode) {
                unlink(done->file->targetPath.c_str());
            }
        }
    };
    for (OutputFile* file : files) {
        if (file->targetPath.empty()) {
            continue;
        }
        try {
            file->NameHidden();
        } catch (...) {
            undo();
            throw;
        }
        std::string backup = LinkBackup(file->targetPath);
        struct stat existing {};
        const bool replacedWithoutBackup =
            backup.empty() && lstat(file->targetPath.c_str(), &existing) == 0;
        if (std::rename(file->temporaryPath.c_str(), file->targetPath.c_str()) != 0) {
            const int error = errno;
            if (!backup.empty()) {
                unlink(backup.c_str());
            }
            undo();
            file->FailWithErrno(error);
        }
        file->temporaryPath.clear();
        placed.push_back({file, std::move(backup), replacedWithoutBackup});
    }
    for (const auto& done : placed) {
        if (!done.backup.empty()) {
            unlink(done.backup.c_str());
        }
    }
}

void OutputFile::Fail(const std::string& reason) const {
    if (pendingError != 0) {
        FailWithErrno(pendingError);
    }
    throw CaptureError("cannot write '" + path + "': " + reason);
}

void OutputFile::FailWithErrno(int error) const {
    const std::string message =
        path == "-" ? std::string("cannot write to standard output: ") + std::strerror(error)
                    : "cannot write '" + path + "': " + std::strerror(error);
    if (error == EPIPE) {
        throw ReaderGone(message);
    }
    throw CaptureError(message);
}
