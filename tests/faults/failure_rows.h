// The program's failure rows, one case for each call that start-up or the flip reports when it
// fails: the six display set-up steps, the thirteen offscreen surfaces, the seven asset rows,
// the palette's two halves and the flip. Each case names the call to fail, the status it fails
// with (a different one each, with letters in its hexadecimal form), the boxes the user must
// see in their order, and the exit code. Both builds run every case through their program.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "display/injected_fault.h"

enum class BoxOwner { desktop, mainWindow };

struct ExpectedBox {
    BoxOwner owner;
    std::string text;
};

struct FailureRow {
    const char* name;
    FaultPoint point;
    int number;
    Status status;
    std::vector<ExpectedBox> boxes;
    int exitCode;
    // Offscreen surfaces made before the failure (they go with the display, in Cleanup).
    int offscreenSurfacesMade;
};

inline void PrintTo(const FailureRow& row, std::ostream* out) {
    *out << row.name;
}

inline std::string Hex(Status status) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(status));
    return text;
}

inline std::vector<FailureRow> FailureRows() {
    std::vector<FailureRow> rows;
    Status status = static_cast<Status>(0x8876fa01u);
    const auto add = [&](const char* name, FaultPoint point, int number,
                         std::vector<ExpectedBox> boxes, int exitCode, int made) {
        rows.push_back({name, point, number, status, std::move(boxes), exitCode, made});
        status = static_cast<Status>(static_cast<unsigned>(status) + 0x11u);
    };
    const auto report = [](const std::string& text) {
        return std::vector<ExpectedBox>{{BoxOwner::desktop, text}};
    };

    const char* const steps[] = {
        "Couldn't create DirectDraw object. Error = 0x",
        "Couldn't set cooperative level. Error = 0x",
        "Couldn't set display mode. Error = 0x",
        "Couldn't get video card capabilities. Error = 0x",
        "Couldn't create primary surface. Error = 0x",
        "Couldn't find the back buffer. Error = 0x",
    };
    const char* const stepNames[] = {"CreateDirectDraw", "SetCooperativeLevel", "SetDisplayMode",
                                     "GetCaps",          "CreatePrimary",       "FindBackBuffer"};
    for (int step = 0; step < 6; ++step) {
        add(stepNames[step], FaultPoint::displayStep, step + 1, report(steps[step] + Hex(status)),
            0, 0);
    }

    const char* const surfaces[] = {
        "offscreen surface 1",
        "offscreen surface 2",
        "offscreen sprites",
        "offscreen font",
        "offscreen font2",
        "offscreen font3",
        "offscreen vertical font",
        "offscreen scroll buffer",
        "offscreen scroll buffer 2",
        "offscreen scroll buffer 3",
        "offscreen scroll resize buffer",
        "offscreen vertical scroll resize buffer",
        "offscreen temporary back buffer",
    };
    const char* const surfaceNames[] = {
        "Surface1",
        "Surface2",
        "Sprites",
        "Font",
        "Font2",
        "Font3",
        "VerticalFont",
        "ScrollBuffer",
        "ScrollBuffer2",
        "ScrollBuffer3",
        "ScrollResizeBuffer",
        "VerticalScrollResizeBuffer",
        "TempBackBuffer",
    };
    for (int order = 0; order < 13; ++order) {
        add(surfaceNames[order], FaultPoint::offscreenSurface, order + 1,
            report(std::string("Couldn't create ") + surfaces[order] + ".\nError = 0x" +
                   Hex(status)),
            0, order);
    }

    const char* const assets[] = {"IDB_FLOSKETS", "IDB_BACK", "IDB_SPRITES", "IDB_FONT",
                                  "IDB_FONT",     "IDB_FONT", "IDB_VERT"};
    const char* const assetNames[] = {"AssetFloskets", "AssetBack",  "AssetSprites", "AssetFont",
                                      "AssetFont2",    "AssetFont3", "AssetVert"};
    for (int row = 0; row < 7; ++row) {
        add(assetNames[row], FaultPoint::asset, row + 1,
            report(std::string("Couldn't load ") + assets[row]), 0, 13);
    }

    add("CreatePalette", FaultPoint::createPalette, 1, report("Couldn't load palette."), 0, 13);
    add("AttachPalette", FaultPoint::attachPalette, 1,
        {{BoxOwner::mainWindow, "Set palette failed"},
         {BoxOwner::desktop, "Couldn't load palette."}},
        0, 13);
    add("Flip", FaultPoint::flip, 5, report("Unable to flip video buffers"), 1, 13);
    return rows;
}
