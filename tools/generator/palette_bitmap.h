// Resource 103: a 1x1 bitmap of 8 bits per pixel that exists only to carry the 256 colours.
#pragma once

#include <vector>

#include "bmp_writer.h"

// The demo's colours in palette order.
std::vector<Rgb> DemoPalette();
