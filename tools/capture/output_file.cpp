#include "tools/capture/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "music/platform_files.h"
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
    const auto slash = path.rfind(pathSeparator);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name of fixed length beside the output, so that an output name as long as the file system
// allows still leaves room for it.
std::string TemporaryPatternBeside(const std::string& path) {
    return FolderOf(path) + ".vornix-XXXXXX";
}

// Creates a unique file beside path; -1 with errno set when it cannot.
int CreateTemporaryBeside(const std::string& path, std::string& created) {
    const std::string pattern = TemporaryPatternBeside(path);
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = mkstemp(buffer.data());
    if (descriptor >= 0) {
        created = buffer.data();
    }
    return descriptor;
}

// A second name for the file at path, so that it survives being renamed over. Empty when there
// is no such file or the file system cannot link (the file is then replaced without a way
// back).
std::string LinkBackup(const std::string& path) {
    struct stat existing {};
    if (lstat(path.c_str(), &existing) != 0) {
        return {};
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string name;
        const int descriptor = CreateTemporaryBeside(path, name);
        if (descriptor < 0) {
            return {};
        }
        close(descriptor);
        unlink(name.c_str());
        if (link(path.c_str(), name.c_str()) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

} // namespace

OutputFile::OutputFile(std::string destination) : path(std::move(destination)) {
    struct stat existing {};
    if (stat(path.c_str(), &existing) != 0) {
        OpenTemporary(path);
        return;
    }
    if (S_ISDIR(existing.st_mode)) {
        // Would otherwise only show when the finished file is renamed.
        FailWithErrno(EISDIR);
    }
    if (!S_ISREG(existing.st_mode)) {
        OpenDirectly();
        return;
    }
    // A link to a file keeps being a link: the file it names is the one replaced.
    char resolved[PATH_MAX];
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        realpath(path.c_str(), resolved)) {
        OpenTemporary(resolved);
        return;
    }
    OpenTemporary(path);
}

void OutputFile::OpenDirectly() {
    stream = std::fopen(path.c_str(), "wb");
    if (!stream) {
        FailWithErrno(errno);
    }
}

void OutputFile::OpenTemporary(const std::string& target) {
    targetPath = target;
    const int descriptor = CreateTemporaryBeside(target, temporaryPath);
    if (descriptor < 0) {
        FailWithErrno(errno);
    }
    fchmod(descriptor, NewFileMode());
    stream = fdopen(descriptor, "wb");
    if (!stream) {
        const int error = errno;
        close(descriptor);
        unlink(temporaryPath.c_str());
        temporaryPath.clear();
        FailWithErrno(error);
    }
}

OutputFile OutputFile::StandardOutput() {
    OutputFile output;
    output.path = "standard output";
    output.stream = stdout;
    output.isStandardOutput = true;
    return output;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path(std::move(other.path)), targetPath(std::move(other.targetPath)),
      temporaryPath(std::exchange(other.temporaryPath, {})),
      stream(std::exchange(other.stream, nullptr)), isStandardOutput(other.isStandardOutput),
      pendingError(other.pendingError) {}

OutputFile::~OutputFile() {
    if (isStandardOutput) {
        return;
    }
    if (stream) {
        std::fclose(stream);
    }
    if (!temporaryPath.empty()) {
        unlink(temporaryPath.c_str());
    }
}

bool OutputFile::TryWrite(const void* data, std::size_t size) {
    if (pendingError != 0) {
        return false;
    }
    if (std::fwrite(data, 1, size, stream) != size) {
        pendingError = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

void OutputFile::Write(const void* data, std::size_t size) {
    if (!TryWrite(data, size)) {
        FailWithErrno(pendingError);
    }
}

void OutputFile::Finish() {
    if (pendingError != 0) {
        FailWithErrno(pendingError);
    }
    if (isStandardOutput) {
        if (std::fflush(stream) != 0) {
            FailWithErrno(errno);
        }
        return;
    }
    if (!stream) {
        return;
    }
    std::FILE* closing = std::exchange(stream, nullptr);
    int error = 0;
    errno = 0;
    if (std::fflush(closing) != 0 || std::ferror(closing)) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(closing) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        FailWithErrno(error);
    }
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
            if (!a.temporaryPath.empty() && !b.temporaryPath.empty() && sameFile(a, b)) {
                throw CaptureError("'" + a.path + "' and '" + b.path +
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
    for (OutputFile* file : files) {
        if (file->temporaryPath.empty()) {
            continue;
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
            for (auto undo = placed.rbegin(); undo != placed.rend(); ++undo) {
                if (!undo->backup.empty()) {
                    std::rename(undo->backup.c_str(), undo->file->targetPath.c_str());
                } else if (!undo->replacedWithoutBackup) {
                    unlink(undo->file->targetPath.c_str());
                }
            }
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
    if (isStandardOutput) {
        throw CaptureError(std::string("cannot write to standard output: ") + std::strerror(error));
    }
    throw CaptureError("cannot write '" + path + "': " + std::strerror(error));
}
