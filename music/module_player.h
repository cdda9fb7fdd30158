// The binding to the "npmod32" module-player plug-in, loaded at run time from the program's own
// folder (under its name in music/platform_files.h) and bound by name to its ModPlug_ exports.
#pragma once

// 1 when the library is loaded (whatever its exports), 0 when it cannot be loaded.
// The library is taken by its full path in the folder of the running executable, never through
// a search path or the working directory, so no other file of that name can stand in for it.
int LoadPlayer();
// LoadPlayer with another folder in place of the program's own (tests load their own libraries
// this way). 0 for an empty folder.
int LoadPlayerFrom(const char* folder);
// Why the last LoadPlayer or LoadPlayerFrom gave 0, in the loader's own words (a missing file,
// a file that is no library for this machine, a library it needs that is missing); empty after
// one that gave 1. The message box names only the file; this is the rest of the story.
const char* PlayerLoadFailure();
// Replaces any instance, creates one with looped play, loads the module and starts it.
// 1 when an instance was created; the module itself is not checked.
int StartMusic(const char* path, void* window);
// How far the last StartMusic got: playing, or the step at which the music stayed silent (the
// plug-in made no player, refused the module, or opened no sound device). An export the
// plug-in lacks counts as that step failing.
enum class MusicStart { playing, noPlayer, moduleRefused, noSoundDevice };
MusicStart LastMusicStart();
void StopMusic();
void DestroyPlayer();
void UnloadPlayer();
// StopMusic, DestroyPlayer, UnloadPlayer: safe in any state and any number of times.
void ShutdownMusic();
