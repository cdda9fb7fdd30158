// The thin platform seam under the module-player binding: load a shared library by path, find
// an exported function in it, free it, and name the folder of the running program.
// native/shared_library.cpp and win32/shared_library.cpp implement it.
#pragma once

#include <string>

// An opaque handle of a loaded library; null when none.
using SharedLibrary = void*;
// The address of an exported function, to be cast to its real type before the call.
using SymbolAddress = void (*)();

// Loads the library at exactly this path (no search path is consulted); null on failure.
SharedLibrary LoadSharedLibrary(const char* path);
// Why the last LoadSharedLibrary that gave null failed, in the loader's own words, naming the
// file: dlerror's text, or on Windows the path, the system's text and the error code.
std::string LoadFailureReason();
// The export of that name, or null when the library lacks it.
SymbolAddress FindSymbol(SharedLibrary library, const char* name);
void FreeSharedLibrary(SharedLibrary library);
// The absolute folder of the running executable, without a trailing separator (except for a
// root folder); empty when it cannot be found.
std::string ProgramFolder();
