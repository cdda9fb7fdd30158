/*
 * Supplies the path separator and plug-in file name for POSIX systems.
 */
#include "music/platform_files.h"

extern const char pathSeparator = '/';
extern const char playerLibraryFileName[] = "npmod32.so";
