// How the display set-up fails, the same on every platform: six steps in a fixed order, each
// with its own message, then the thirteen offscreen surfaces with theirs (display/surface_set.h).
// The steps are named after the DirectDraw calls of the Windows build; another display stands
// each of its own steps in for one of them, so a user of any build reads the same text for the
// same stage.
#pragma once

#include <optional>

#include "display/status.h"

// The step of the set-up that failed: its message (a printf format with one %x) and status.
struct DisplayFailure {
    const char* message;
    Status status;
    friend bool operator==(const DisplayFailure&, const DisplayFailure&) = default;
};

enum class DisplayStep {
    createDisplayObject, // DirectDrawCreate
    setCooperativeLevel, // exclusive, full screen
    setDisplayMode,      // 320x200, 8 bits per pixel
    getCapabilities,     // the driver's capabilities
    createPrimary,       // the flipping surface on screen
    findBackBuffer,      // the back buffer attached to it
};

// The failure of that step with its message and the status it gave.
DisplayFailure StepFailure(DisplayStep step, Status status);

// The step's status as the set-up tests it: the first two steps fail on any status other than
// zero, the others only on a negative one. Nothing when the step succeeded.
std::optional<DisplayFailure> CheckStep(DisplayStep step, Status status);
