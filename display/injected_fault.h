// Where the tests of the failure paths make a call fail on purpose. Every call of the start-up
// and of the flip that the program reports when it fails asks InjectedFault first: the display
// set-up's six steps and thirteen offscreen surfaces, each asset, the palette's two halves and
// the flip. The programs that are shipped link the answer "make the call" (injected_fault.cpp);
// the test builds' fault-injection library (tests/faults) replaces it with one that fails the
// call a test names, so that every failure row is seen through the real program.
#pragma once

#include <optional>

#include "display/display_failure.h"
#include "display/status.h"

enum class FaultPoint {
    displayStep,      // the six set-up steps, in their order
    offscreenSurface, // the thirteen offscreen surfaces, in their order
    asset,            // the seven rows of the asset table
    createPalette,    // making the display's palette
    attachPalette,    // attaching it to the surface on screen
    flip,             // every flip of the main loop
};

// The status the next call at this point fails with instead of being made; statusOk when the
// call is to be made.
Status InjectedFault(FaultPoint point);

// Makes the call unless a fault is injected there, and gives its status or the injected one.
template <typename Call> Status CallUnlessInjected(FaultPoint point, Call call) {
    const Status fault = InjectedFault(point);
    return fault != statusOk ? fault : static_cast<Status>(call());
}

// For a set-up step whose call is not one status: the step's failure when one is injected.
inline std::optional<DisplayFailure> InjectedStepFailure(DisplayStep step) {
    const Status fault = InjectedFault(FaultPoint::displayStep);
    if (fault == statusOk) {
        return std::nullopt;
    }
    return StepFailure(step, fault);
}
