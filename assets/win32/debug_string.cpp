/*
 * Hands the text unchanged to the debugger's output, adding no newline.
 */
#include "assets/debug_string.h"

#include <windows.h>

void WriteDebugString(const char* text) {
    OutputDebugStringA(text);
}
