// The main loop: window messages first; whenever none is waiting, one frame.
#pragma once

#include <optional>

#include "app/platform.h"

inline constexpr const char* flipFailedMessage = "Unable to flip video buffers";

// Runs until the quit message (its code is returned) or a failed flip (exitFlipFailed).
int RunMainLoop(Platform& platform);

// One turn of the main loop: every waiting message, then one frame. Gives the loop's result
// once it is over (as RunMainLoop returns it), nothing while the demo goes on. RunMainLoop
// repeats it; a platform whose own loop must keep control (a browser's frame callback) calls it
// as often as frames are due.
std::optional<int> RunMainLoopStep(Platform& platform);
