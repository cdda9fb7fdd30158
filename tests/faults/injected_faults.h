// The test builds' fault injection (display/injected_fault.h): one call is made to fail with a
// chosen status, named by its point and its number among the calls at that point (from 1).
// Chosen in the program (InjectFault) or, for a program started from outside, by the
// environment: VORNIX_FAULT="point:number:status", the status in hexadecimal, the points
// display-step, offscreen-surface, asset, create-palette, attach-palette and flip. For example
// VORNIX_FAULT=offscreen-surface:12:8876fa0c fails the twelfth offscreen surface.
#pragma once

#include "display/injected_fault.h"

void InjectFault(FaultPoint point, int number, Status status);
