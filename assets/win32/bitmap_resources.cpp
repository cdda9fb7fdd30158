// The program's bitmap resources, found with the module loader's resource calls. A locked
// resource stays valid for as long as the program runs.
#include "assets/resources.h"

#include <windows.h>

#include "assets/debug_string.h"

std::span<const std::uint8_t> FindBitmapResource(int number) {
    HMODULE program = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(number), MAKEINTRESOURCEA(2));
    if (found == nullptr) {
        return {};
    }
    HGLOBAL loaded = LoadResource(program, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        WriteDebugString("lock resource failed\n");
        return {};
    }
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(program, found)};
}
