// The two bottom layers: 320x200 windows sliding over the two 640x400 artworks. The background
// is copied opaquely and so also erases the previous frame; the overlay is keyed.
#pragma once

#include "demo/pan_state.h"

extern PanState backgroundPan;
extern PanState overlayPan;

// Shows surface1 at backgroundPan, then, once the opening still picture (frames 1-120) is over,
// moves 2 pixels clockwise around the rectangle of origins (320x200): 520 frames a circuit.
void PanBackground();

// Shows surface2 keyed at overlayPan, then moves: diagonally down-right, back left along the
// bottom, diagonally up-right, back left along the top; 640 frames a circuit.
void PanOverlay();
