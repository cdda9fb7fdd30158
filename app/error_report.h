// The error report: the one channel through which start-up and presentation failures reach the
// user. Failures write the text; Cleanup shows it once, after the display has been given back.
#pragma once

#include <cstddef>

inline constexpr std::size_t errorTextSize = 256;
extern char errorText[errorTextSize];
extern bool errorPending;

// Replaces errorText with a printf-style message, cut to fit the buffer.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void SetErrorText(const char* format, ...);

void ClearErrorText();
