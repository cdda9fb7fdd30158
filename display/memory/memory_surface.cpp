/*
 * Creates, fills and releases indexed surfaces held in plain memory. Creation checks the size and
 * allocates before it touches the surface, so a failure leaves the caller's surface as it was. The
 * set is built from that same step, first for the back buffer and then through a callback for the
 * offscreen surfaces.
 */
#include "display/memory/memory_surface.h"

#include <algorithm>

#include "display/injected_fault.h"
#include "display/surface_clears.h"
#include "display/surface_set.h"

Status CreateMemorySurface(IndexedSurface& surface, std::uint32_t width, std::uint32_t height,
                           std::uint32_t pitch) {
    if (width == 0 || height == 0) {
        return statusInvalidRect;
    }
    if (pitch == 0) {
        pitch = width;
    }
    if (pitch < width) {
        return statusInvalidRect;
    }
    // The cast widens pitch before the multiplication, which would otherwise wrap at 32 bits.
    PixelStorage storage = AllocatePixels(static_cast<std::size_t>(pitch) * height);
    if (!storage) {
        return statusOutOfMemory;
    }
    surface.width = width;
    surface.height = height;
    surface.pitch = pitch;
    surface.colourKey = 0;
    // Taken before the move below, which hands ownership to the surface and leaves the local
    // storage empty.
    surface.pixels = storage.get();
    surface.storage = std::move(storage);
    return statusOk;
}

void ReleaseMemorySurface(IndexedSurface& surface) {
    surface = IndexedSurface{};
}

namespace {

// Covers pitch * height bytes, so the padding beyond width is filled too.
void FillWhole(IndexedSurface& surface, std::uint8_t index) {
    std::fill_n(surface.pixels, static_cast<std::size_t>(surface.pitch) * surface.height, index);
}

} // namespace

std::optional<DisplayFailure> CreateMemorySurfaceSet(std::uint8_t freshPixels) {
    // The back buffer is the last of the six set-up steps (a test build may fail it).
    if (const Status status = CallUnlessInjected(
            FaultPoint::displayStep,
            [] { return CreateMemorySurface(backBuffer, screenWidth, screenHeight); });
        Failed(status)) {
        return StepFailure(DisplayStep::findBackBuffer, status);
    }
    FillWhole(backBuffer, freshPixels);
    return CreateOffscreenSurfaces([freshPixels](const OffscreenSurfaceDescription& description) {
        const Status status =
            CreateMemorySurface(*description.surface, description.width, description.height);
        if (!Failed(status)) {
            FillWhole(*description.surface, freshPixels);
        }
        return status;
    });
}

// Also suits a set whose creation stopped early: resetting an empty surface leaves it empty.
void ReleaseMemorySurfaceSet() {
    ReleaseMemorySurface(primary);
    ReleaseMemorySurface(backBuffer);
    for (const auto& description : offscreenSurfaces) {
        ReleaseMemorySurface(*description.surface);
    }
}
