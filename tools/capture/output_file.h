// One output file that appears only when the whole run has succeeded. The bytes go to a
// temporary file in the destination's own folder (so the final rename stays within one file
// system); once every output of the run is finished, PutInPlace renames them all, and a file
// that is never put in place is removed. Until then an earlier file of the same name is left
// exactly as it was.
//
// Only regular files are replaced that way. A device or a pipe that already exists under the
// name (/dev/null, a FIFO another program reads) is written directly, as is standard output:
// there is nothing to rename or remove, and renaming over such a name would replace the device
// itself.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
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
    // kept and thrown by the next Write or Finish.
    bool TryWrite(const void* data, std::size_t size);
    std::FILE* Stream() const { return stream; }

    // Flushes and closes the file, which then waits under its temporary name; throws
    // CaptureError.
    void Finish();
    // Renames every finished file to its path, or none: when one rename fails, the files
    // already renamed are taken back and the earlier files under those names restored, and the
    // failure is thrown.
    static void PutInPlace(std::span<OutputFile* const> files);
    // Throws CaptureError when two of the files would replace one file: the same name after a
    // link is followed, or two names (hard links) of one existing file.
    static void CheckApart(std::span<OutputFile* const> files);

    // The error for a failure that a C library reported without setting errno; a write error
    // seen before it is the better reason and is thrown instead.
    [[noreturn]] void Fail(const std::string& reason) const;

    const std::string& Path() const { return path; }

private:
    OutputFile() = default;
    void OpenDirectly();
    void OpenTemporary(const std::string& target);
    [[noreturn]] void FailWithErrno(int error) const;

    std::string path;          // as the user named it, for messages
    std::string targetPath;    // what the temporary file becomes: path, or a link's target
    std::string temporaryPath; // empty when written directly or once put in place
    std::FILE* stream = nullptr;
    bool isStandardOutput = false;
    int pendingError = 0;
};
