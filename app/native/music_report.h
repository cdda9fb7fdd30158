// What --verbose says about the music: that it plays, or why it stays silent, in words a user
// can act on. The plug-in's calls only succeed or fail; the reasons are looked for here.
#pragma once

#include "music/module_player.h"

void SayMusicOutcome(const char* modulePath, MusicStart outcome);
