#include "music/platform_files.h"

extern const char pathSeparator = '/';
// No file of this name exists in the page: the plug-in is linked into the program, and
// web/shared_library.cpp gives its exports to whoever loads this name beside the program.
extern const char playerLibraryFileName[] = "npmod32.wasm";
