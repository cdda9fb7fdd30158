// The creation of the thirteen offscreen surfaces and the clear that follows each, shared by
// every display set-up. Inline, so that they draw with whichever operations the program states.
#pragma once

#include <optional>

#include "display/display_failure.h"
#include "display/drawing_operations.h"
#include "display/injected_fault.h"
#include "display/surface_set.h"

inline void ApplyClearAfterCreation(const OffscreenSurfaceDescription& description) {
    const Rect whole = description.surface->Bounds();
    switch (description.clear) {
    case ClearAfterCreation::no:
        break;
    case ClearAfterCreation::wholeSurface:
        ColorFill(*description.surface, nullptr, 0);
        break;
    case ClearAfterCreation::rectangle:
        ColorFill(*description.surface, &whole, 0);
        break;
    }
}

// Makes the offscreen surfaces in their order with create(description), which gives a status,
// each followed by its clear. Stops at the first failure with that surface's message; the
// surfaces made before it stay.
template <typename CreateSurface>
std::optional<DisplayFailure> CreateOffscreenSurfaces(CreateSurface create) {
    for (const OffscreenSurfaceDescription& description : offscreenSurfaces) {
        const Status status =
            CallUnlessInjected(FaultPoint::offscreenSurface, [&] { return create(description); });
        if (Failed(status)) {
            return DisplayFailure{description.failureMessage, status};
        }
        ApplyClearAfterCreation(description);
    }
    return std::nullopt;
}
