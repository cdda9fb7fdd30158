#include "output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "capture_error.h"

namespace {

// mkstemp creates files readable by their owner alone; a finished output gets the permissions
// any other new file would get.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

std::string TemporaryPathFor(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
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
    const std::string pattern = TemporaryPathFor(target);
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = mkstemp(buffer.data());
    if (descriptor < 0) {
        FailWithErrno(errno);
    }
    temporaryPath = buffer.data();
    fchmod(descriptor, NewFileMode());
    stream = fdopen(descriptor, "wb");
    if (!stream) {
        const int error = errno;
        close(descriptor);
        unlink(temporaryPath.c_str());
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
      temporaryPath(std::move(other.temporaryPath)), stream(std::exchange(other.stream, nullptr)),
      isStandardOutput(other.isStandardOutput), committed(std::exchange(other.committed, false)),
      kept(other.kept), pendingError(other.pendingError) {}

OutputFile::~OutputFile() {
    if (isStandardOutput) {
        return;
    }
    if (stream) {
        std::fclose(stream);
        if (!temporaryPath.empty()) {
            unlink(temporaryPath.c_str());
        }
    } else if (committed && !kept && !temporaryPath.empty()) {
        unlink(targetPath.c_str());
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

void OutputFile::Commit() {
    if (pendingError != 0) {
        FailWithErrno(pendingError);
    }
    if (isStandardOutput) {
        if (std::fflush(stream) != 0) {
            FailWithErrno(errno);
        }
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
    if (!temporaryPath.empty()) {
        if (error == 0 && std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            unlink(temporaryPath.c_str());
        }
    }
    if (error != 0) {
        FailWithErrno(error);
    }
    committed = true;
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
