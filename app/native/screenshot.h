// The screenshot key's file: the frame on screen as an 8-bit palette PNG (the bytes
// vornix-capture --png writes for the same frame), under the first free name vornix-0001.png,
// vornix-0002.png, ... in a folder. A file already there is never written over, also when
// another program makes it meanwhile.
#pragma once

#include <string>

#include "display/indexed_surface.h"
#include "display/palette.h"

struct ScreenshotResult {
    std::string path;    // the file written, empty when none was
    std::string problem; // why not
};

ScreenshotResult SaveScreenshot(const std::string& folder, const IndexedSurface& frame,
                                const Palette& palette);
