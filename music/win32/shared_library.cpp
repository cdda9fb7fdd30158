// The shared-library seam on Windows: kernel32's module loader.
#include "music/shared_library.h"

#include <windows.h>

#include <string>

namespace {

std::string lastFailure;

// The system's own sentence for an error code, without its line end.
std::string SystemText(DWORD code) {
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 &&
           (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) {
        --length;
    }
    return length > 0 ? std::string(text, length) : "unknown error";
}

} // namespace

SharedLibrary LoadSharedLibrary(const char* path) {
    // A full path makes LoadLibraryA take that file and skip the DLL search order.
    HMODULE library = LoadLibraryA(path);
    if (library == nullptr) {
        const DWORD code = GetLastError();
        lastFailure =
            std::string(path) + ": " + SystemText(code) + " (error " + std::to_string(code) + ")";
    }
    return reinterpret_cast<SharedLibrary>(library);
}

std::string LoadFailureReason() {
    return lastFailure;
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
