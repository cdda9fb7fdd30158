/*
 * Failure text lives in one fixed buffer that each new message overwrites; callers set
 * errorPending themselves, separately from the text.
 */
#include "app/error_report.h"

#include <cstdarg>
#include <cstdio>

char errorText[errorTextSize];
bool errorPending = false;

void SetErrorText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(errorText, sizeof errorText, format, arguments);
    va_end(arguments);
}

void ClearErrorText() {
    errorText[0] = '\0';
}
