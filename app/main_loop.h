// The main loop: window messages first; whenever none is waiting, one frame.
#pragma once

#include "app/platform.h"

inline constexpr const char* flipFailedMessage = "Unable to flip video buffers";

// Runs until the quit message (its code is returned) or a failed flip (exitFlipFailed).
int RunMainLoop(Platform& platform);
