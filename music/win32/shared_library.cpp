// The shared-library seam on Windows: kernel32's module loader.
#include "music/shared_library.h"

#include <windows.h>

SharedLibrary LoadSharedLibrary(const char* path) {
    // A full path makes LoadLibraryA take that file and skip the DLL search order.
    return reinterpret_cast<SharedLibrary>(LoadLibraryA(path));
}

SymbolAddress FindSymbol(SharedLibrary library, const char* name) {
    return reinterpret_cast<SymbolAddress>(
        GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void FreeSharedLibrary(SharedLibrary library) {
    FreeLibrary(reinterpret_cast<HMODULE>(library));
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the name was cut short.
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    std::string folder(path, length);
    const size_t separator = folder.find_last_of("\\/");
    if (separator == std::string::npos) {
        return {};
    }
    // Keep the separator of a drive's root ("C:\"), drop it otherwise.
    folder.resize(separator > 0 && folder[separator - 1] == ':' ? separator + 1 : separator);
    return folder;
}
