// The binding to the "npmod32" module-player plug-in, loaded at run time from the program's own
// folder and bound by name to its ModPlug_ exports.
#pragma once

// 1 when the library is loaded (whatever its exports), 0 when it cannot be loaded.
int LoadPlayer();
// Replaces any instance, creates one with looped play, loads the module and starts it.
// 1 when an instance was created; the module itself is not checked.
int StartMusic(const char* path, void* window);
void StopMusic();
void DestroyPlayer();
void UnloadPlayer();
// StopMusic, DestroyPlayer, UnloadPlayer: safe in any state and any number of times.
void ShutdownMusic();
