// The exports of the "npmod32" module-player plug-in (npmod32.dll on Windows, npmod32.so
// elsewhere). The program binds them by name at run time; this header gives the binding the
// function types and gives the library its exported declarations.
//
// Every entry point uses the Windows API calling convention on Windows (MODPLUG_CALL is
// __stdcall there) and the platform's C convention elsewhere. Every argument is one 32-bit value
// on 32-bit Windows: handles are small integers, not pointers.
//
// Results: functions returning int give 1 for success and 0 for failure (a handle that is not a
// live player counts as failure), except ModPlug_GetVUMeter, which gives a count.
#pragma once

#include <stdint.h>

#if defined(_WIN32)
#define MODPLUG_CALL __stdcall
#else
#define MODPLUG_CALL
#endif

#if defined(NPMOD32_BUILDING)
#if defined(_WIN32)
#define MODPLUG_EXPORT __declspec(dllexport)
#else
#define MODPLUG_EXPORT __attribute__((visibility("default")))
#endif
#else
#define MODPLUG_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A player instance: 1..MODPLUG_MAX_PLAYERS for a live player, 0 for none.
typedef uint32_t ModPlugHandle;

#define MODPLUG_MAX_PLAYERS 16

// Options are "key|value" pairs written one after another with the same '|' separator:
// "loop|true", "loop|true|volume|80". Keys:
//   loop    "true" or "1": play for ever, starting again at the song's restart position;
//           anything else (and the default): stop, silent, at the end of the song.
//   volume  0..100, the player's master volume (default 100).
// Unknown keys and their values are ignored; a key without a value is ignored. A null or empty
// string gives the defaults. Result: a new player handle, or 0 when all players are in use.
typedef ModPlugHandle(MODPLUG_CALL* ModPlug_CreateExFn)(const char* options);

// Stops the playback of the player and releases it; the handle is dead afterwards.
typedef int(MODPLUG_CALL* ModPlug_DestroyFn)(ModPlugHandle player);

// Remembers the window the player belongs to. Sound output does not need one, so it is only
// kept; any value (null included) is accepted.
typedef int(MODPLUG_CALL* ModPlug_SetWindowFn)(ModPlugHandle player, void* window);

// Stops the playback and loads a module file (ProTracker MOD and every other format libxmp
// reads), replacing the previous one. The file is read whole as data: only a regular file (a
// symbolic link to one counts) of at most 64 MiB, never waited on, and nothing is run for it, so
// modules packed for outside tools or compressed are not modules here. 0 when the file is
// missing, is no such file or cannot be read: the player then has no module and stays silent.
// The new module is positioned at its first order.
typedef int(MODPLUG_CALL* ModPlug_LoadFn)(ModPlugHandle player, const char* path);

// Writes one level per module channel, 0 (silent) .. 100 (full volume), into levels[0..count-1]
// and gives the number of levels written: min(count, channels), 0 without a module.
typedef int(MODPLUG_CALL* ModPlug_GetVUMeterFn)(ModPlugHandle player, int* levels, int count);

// Starts the sound output; the module plays in the background after the call returns. When the
// song has ended (without loop) it starts again from its beginning. 0 without a module or when no
// audio device can be opened (the player is then silent, and nothing else changes).
typedef int(MODPLUG_CALL* ModPlug_PlayFn)(ModPlugHandle player);

// Stops the sound output. The song position is kept, so a later ModPlug_Play resumes there.
typedef int(MODPLUG_CALL* ModPlug_StopFn)(ModPlugHandle player);

// Moves the song to an order: position 1 is the song's first order (its beginning), position n
// is order n-1, up to the song length. 0 (and no change) for positions outside 1..length or
// without a module.
typedef int(MODPLUG_CALL* ModPlug_SetCurrentPositionFn)(ModPlugHandle player, int position);

MODPLUG_EXPORT ModPlugHandle MODPLUG_CALL ModPlug_CreateEx(const char* options);
MODPLUG_EXPORT int MODPLUG_CALL ModPlug_Destroy(ModPlugHandle player);
MODPLUG_EXPORT int MODPLUG_CALL ModPlug_SetWindow(ModPlugHandle player, void* window);
MODPLUG_EXPORT int MODPLUG_CALL ModPlug_Load(ModPlugHandle player, const char* path);
MODPLUG_EXPORT int MODPLUG_CALL ModPlug_GetVUMeter(ModPlugHandle player, int* levels, int count);
MODPLUG_EXPORT int MODPLUG_CALL ModPlug_Play(ModPlugHandle player);
MODPLUG_EXPORT int MODPLUG_CALL ModPlug_Stop(ModPlugHandle player);
MODPLUG_EXPORT int MODPLUG_CALL ModPlug_SetCurrentPosition(ModPlugHandle player, int position);

// The list of the exports, for the code that treats them all alike (the binding, the web
// build's table of the linked plug-in, the checks of the Windows export list):
// X(Name, member) for ModPlug_Name, of type ModPlug_NameFn, bound as ModPlugExports::member.
#define MODPLUG_EXPORTS(X)                                                                         \
    X(CreateEx, createEx)                                                                          \
    X(Destroy, destroy)                                                                            \
    X(SetWindow, setWindow)                                                                        \
    X(Load, load)                                                                                  \
    X(GetVUMeter, getVUMeter)                                                                      \
    X(Play, play)                                                                                  \
    X(Stop, stop)                                                                                  \
    X(SetCurrentPosition, setCurrentPosition)

#ifdef __cplusplus
}
#endif
