// Resource 105, the overlay artwork: separate pieces of line art on black, 640x400, 1 bit.
#pragma once

#include "canvas.h"

Canvas MakeOverlay();
