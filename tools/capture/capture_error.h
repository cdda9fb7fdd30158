// The one kind of failure the tool reports with exit status 2: a bad command line or an output
// that cannot be written. The text is the message without the program-name prefix.
#pragma once

#include <stdexcept>
#include <string>

class CaptureError : public std::runtime_error {
public:
    explicit CaptureError(const std::string& message) : std::runtime_error(message) {}
};

// A write into a pipe whose reader has closed it. The run then ends quietly, as other
// programs in a pipeline do (`vornix-capture --raw - | head -c 100`).
class ReaderGone : public CaptureError {
public:
    using CaptureError::CaptureError;
};
