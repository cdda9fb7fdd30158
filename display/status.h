// HRESULT-style status values shared by every surface implementation. Zero is success, negative
// values are failures; the numbers are DirectDraw's and COM's own, so messages that print a
// status read the same on every platform.
#pragma once

#include <cstdint>

using Status = std::int32_t;

inline constexpr Status statusOk = 0;
inline constexpr Status statusInvalidRect = static_cast<Status>(0x88760096u); // DDERR_INVALIDRECT
inline constexpr Status statusFail = static_cast<Status>(0x80004005u);        // E_FAIL
inline constexpr Status statusPointer = static_cast<Status>(0x80004003u);     // E_POINTER
inline constexpr Status statusNotImplemented = static_cast<Status>(0x80004001u); // E_NOTIMPL
inline constexpr Status statusOutOfMemory = static_cast<Status>(0x8007000Eu);    // E_OUTOFMEMORY

inline bool Failed(Status status) {
    return status < 0;
}
