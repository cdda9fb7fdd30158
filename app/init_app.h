// The program's start-up: the steps before the main loop, in their fixed order.
#pragma once

#include <cstddef>
#include <optional>

#include "app/platform.h"
#include "demo/demo_facts.h"

inline constexpr std::size_t baseDirCapacity = 4096;
// The absolute path of the working directory, where the music module is looked up.
extern char baseDir[baseDirCapacity];

// Loads the plug-in, builds the path tables, creates the windows, takes the display, shows the
// main window, loads the assets, attaches the palette and starts the music. 1 when the demo is
// ready to run; 0 at the first failure (errorText says why once a window exists).
int InitApp(Platform& platform);

// InitApp, and when it fails what the program does about it: the report becomes pending and the
// main window is destroyed, which gives the display back and shows the report. Nothing more
// happens when start-up failed before the windows existed. 1 when the demo is ready to run.
int StartApp(Platform& platform);

// Attaches the demo palette to the surface on screen: 1 on success. When attaching fails the
// user is told "Set palette failed" at once.
int ApplyPalette(Platform& platform);

// The whole program: StartProgram, then the main loop. Returns the process exit code.
int RunProgram(Platform& platform);

// Everything before the main loop: resolves baseDir, creates the line pen and runs StartApp.
// Gives the process exit code when the program ends there, nothing when the main loop is to run
// (RunProgram runs it; a browser calls RunMainLoopStep from its frame callback).
std::optional<int> StartProgram(Platform& platform);
