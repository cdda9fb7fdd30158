// Shutdown: runs when the main window is destroyed, by Escape, by a failed start-up or by a
// failed flip. Safe to run any number of times.
#pragma once

#include "app/platform.h"

// Gives the display back, stops the music and then shows the pending error report, once.
void Cleanup(Platform& platform);

// What the main window does when it is destroyed: Cleanup, then the quit message with code 0.
void OnMainWindowDestroyed(Platform& platform);
