// The process exit codes of the demo, the same on every platform.
#pragma once

// The working directory or the line pen could not be obtained.
inline constexpr int exitNoPathOrPen = -1;
// A normal end, and every failed start-up.
inline constexpr int exitNormal = 0;
// The frame could not be put on screen.
inline constexpr int exitFlipFailed = 1;
