// Debug output of the asset loaders: what the Windows program sends to OutputDebugStringA goes to
// the standard error stream here.
#pragma once

void WriteDebugString(const char* text);
