// One output file that appears only when it is complete. The bytes go to a temporary file in
// the destination's own folder (so the final rename stays within one file system); Commit
// renames it into place, and a file that is never committed is removed.
//
// Only regular files are replaced that way. A device or a pipe that already exists under the
// name (/dev/null, a FIFO another program reads) is written directly, as is standard output:
// there is nothing to rename or remove, and renaming over such a name would replace the device
// itself.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class OutputFile {
public:
    // Creates the temporary file; throws CaptureError "cannot write 'path': reason".
    explicit OutputFile(std::string path);
    static OutputFile StandardOutput();

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Throws CaptureError when the bytes cannot be written.
    void Write(const void* data, std::size_t size);
    // For C libraries that cannot take an exception: false when the write failed; the reason is
    // kept and thrown by the next Write or Commit.
    bool TryWrite(const void* data, std::size_t size);
    std::FILE* Stream() const { return stream; }

    // Flushes and closes the file and renames it to its path; throws CaptureError.
    void Commit();
    // A committed file is still removed when its OutputFile goes, unless it is kept: a run
    // whose later output fails leaves none of its outputs behind.
    void Keep() { kept = true; }
    // The error for a failure that a C library reported without setting errno.
    [[noreturn]] void Fail(const std::string& reason) const;

    const std::string& Path() const { return path; }

private:
    OutputFile() = default;
    void OpenDirectly();
    void OpenTemporary(const std::string& target);
    [[noreturn]] void FailWithErrno(int error) const;

    std::string path;          // as the user named it, for messages
    std::string targetPath;    // what the temporary file becomes: path, or a link's target
    std::string temporaryPath; // empty when written directly
    std::FILE* stream = nullptr;
    bool isStandardOutput = false;
    bool committed = false;
    bool kept = false;
    int pendingError = 0;
};
