// A file name with one place for the frame number, such as "shots/frame-%05d.png".
//
// The pattern is the user's text, so it is never handed to printf: it is split into literal
// text and one checked integer conversion, and only that conversion, rebuilt from the flags and
// width found, is formatted.
#pragma once

#include <cstdint>
#include <string>

class FileNamePattern {
public:
    // Accepts exactly one %d or %i, with the flags "-", "0", "+" or " " and a width of at most
    // two digits; "%%" stands for "%". Anything else throws CaptureError.
    static FileNamePattern Parse(const std::string& pattern);

    std::string Format(std::uint32_t number) const;
    // The literal text around the number.
    const std::string& Before() const { return before; }
    const std::string& After() const { return after; }

private:
    std::string before;
    std::string after;
    std::string conversion; // "%", flags, width, "d"
};
