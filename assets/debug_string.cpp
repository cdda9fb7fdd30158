/*
 * Writes the text to stderr as it stands, adding no newline.
 */
#include "assets/debug_string.h"

#include <cstdio>

void WriteDebugString(const char* text) {
    std::fputs(text, stderr);
}
