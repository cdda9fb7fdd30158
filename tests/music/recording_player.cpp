// A stand-in for the npmod32 plug-in that plays nothing and appends one line per call, with its
// arguments, to the file named by VORNIX_PLAYER_LOG. Loading and unloading are logged too, so a
// test sees whether the library really left the process.
//
// Built in variants:
//   RECORDER_WITHOUT_CREATE_EX  exports everything but ModPlug_CreateEx
//   RECORDER_CREATE_EX_FAILS    ModPlug_CreateEx gives 0
//   RECORDER_CREATE_EX_ONLY     exports ModPlug_CreateEx alone
#include "plugin/modplug_api.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Record(const char* format, ...) {
    const char* logPath = std::getenv("VORNIX_PLAYER_LOG");
    if (logPath == nullptr) {
        return;
    }
    std::FILE* log = std::fopen(logPath, "a");
    if (log == nullptr) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(log, format, arguments);
    va_end(arguments);
    std::fputc('\n', log);
    std::fclose(log);
}

// Its constructor runs when the library is loaded and its destructor when it is unloaded.
struct LoadRecorder {
    LoadRecorder() { Record("loaded"); }
    ~LoadRecorder() { Record("unloaded"); }
} loadRecorder;

} // namespace

extern "C" {

#if !defined(RECORDER_WITHOUT_CREATE_EX)
// Starts anew with every load, so a fresh load hands out 7 first.
static ModPlugHandle lastHandle = 6;

MODPLUG_EXPORT ModPlugHandle MODPLUG_CALL ModPlug_CreateEx(const char* options) {
#if defined(RECORDER_CREATE_EX_FAILS)
    const ModPlugHandle handle = 0;
    (void)lastHandle;
#else
    const ModPlugHandle handle = ++lastHandle;
#endif
    Record("CreateEx(%s) = %u", options, static_cast<unsigned>(handle));
    return handle;
}
#endif

#if !defined(RECORDER_CREATE_EX_ONLY)
MODPLUG_EXPORT int MODPLUG_CALL ModPlug_Destroy(ModPlugHandle player) {
    Record("Destroy(%u)", static_cast<unsigned>(player));
    return 1;
}

MODPLUG_EXPORT int MODPLUG_CALL ModPlug_SetWindow(ModPlugHandle player, void* window) {
    Record("SetWindow(%u, %#jx)", static_cast<unsigned>(player),
           static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(window)));
    return 1;
}

MODPLUG_EXPORT int MODPLUG_CALL ModPlug_Load(ModPlugHandle player, const char* path) {
    Record("Load(%u, %s)", static_cast<unsigned>(player), path);
    return 1;
}

MODPLUG_EXPORT int MODPLUG_CALL ModPlug_GetVUMeter(ModPlugHandle player, int*, int) {
    Record("GetVUMeter(%u)", static_cast<unsigned>(player));
    return 0;
}

MODPLUG_EXPORT int MODPLUG_CALL ModPlug_Play(ModPlugHandle player) {
    Record("Play(%u)", static_cast<unsigned>(player));
    return 1;
}

MODPLUG_EXPORT int MODPLUG_CALL ModPlug_Stop(ModPlugHandle player) {
    Record("Stop(%u)", static_cast<unsigned>(player));
    return 1;
}

MODPLUG_EXPORT int MODPLUG_CALL ModPlug_SetCurrentPosition(ModPlugHandle player, int position) {
    Record("SetCurrentPosition(%u, %d)", static_cast<unsigned>(player), position);
    return 1;
}
#endif

} // extern "C"
