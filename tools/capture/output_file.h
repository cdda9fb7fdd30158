// One output file that appears only when the whole run has succeeded. The bytes go to an
// unnamed file in the destination's own folder (O_TMPFILE), so that a run killed outright
// leaves nothing behind; once every output of the run is finished, PutInPlace names them all,
// and a file that is never put in place vanishes when it is closed. Until then an earlier file
// of the same name is left exactly as it was. Where the file system cannot make unnamed files,
// a hidden temporary file beside the destination stands in for it.
//
// Only regular files are replaced that way. A device or a pipe that already exists under the
// name (/dev/null, a FIFO another program reads) is written directly, as are standard output
// ("-") and the names of open descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N): there is
// nothing to rename or remove, and renaming over such a name would replace the device, or the
// file the shell opened for appending. A symbolic link stays a link: the file it leads to is
// the one written, also when it does not exist yet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include <sys/types.h>

// The descriptor that "-" (1) and the names of open descriptors stand for.
std::optional<int> OutputDescriptor(const std::string& path);

class OutputFile {
public:
    // Creates the unnamed file, or opens the name to write directly; throws CaptureError
    // "cannot write 'path': reason".
    explicit OutputFile(std::string path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Throws CaptureError when the bytes cannot be written, ReaderGone when the reader of a
    // pipe has closed it.
    void Write(const void* data, std::size_t size);
    // For C libraries that cannot take an exception: false when the write failed; the reason is
    // kept and thrown by the next Write or Finish.
    bool TryWrite(const void* data, std::size_t size);
    std::FILE* Stream() const { return stream; }

    // Flushes and closes the stream; the file then waits, unnamed, to be put in place. Throws
    // CaptureError.
    void Finish();
    // Names every finished file with its path, or none: when one fails, the files already
    // named are taken back and the earlier files under those names restored, and the failure
    // is thrown.
    static void PutInPlace(std::span<OutputFile* const> files);
    // Throws CaptureError when two of the files would replace one file: the same name after a
    // link is followed, or two names (hard links) of one existing file.
    static void CheckApart(std::span<OutputFile* const> files);

    // The error for a failure that a C library reported without setting errno; a write error
    // seen before it is the better reason and is thrown instead.
    [[noreturn]] void Fail(const std::string& reason) const;

    const std::string& Path() const { return path; }
    // The bytes the output holds, once finished.
    std::uintmax_t Size() const { return size; }

private:
    void OpenDescriptor(int descriptor);
    void OpenDirectly();
    void OpenUnnamed(const std::string& target);
    void OpenHidden(const std::string& target);
    // Writes to the descriptor from now on; closes it and throws when that cannot be.
    void WriteTo(int descriptor);
    // Gives the finished unnamed file a hidden name beside its target.
    void NameHidden();
    [[noreturn]] void FailWithErrno(int error) const;

    std::string path;          // as the user named it, for messages
    std::string targetPath;    // what the file becomes: path, or a link's target; empty when
                               // written directly
    std::string temporaryPath; // the hidden name, while the file has one
    int unnamedFile = -1;      // the finished unnamed file, open until it is named
    std::FILE* stream = nullptr;
    bool closesStream = true; // false for the process's own standard output
    int pendingError = 0;
    std::uintmax_t size = 0;
    dev_t device = 0; // the file written, to tell it from a file that took its place since
    ino_t inode = 0;
};
