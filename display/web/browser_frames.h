// The browser's clock. A page does not sleep until its next frame is due: the browser calls it
// for each animation frame (60 Hz, 144 Hz, whatever the display runs at), and the demo must
// still advance exactly 70 frames a second. So each animation frame first asks how many demo
// frames have fallen due, runs that many, and presents only the last of them, since the browser
// shows the canvas once, after the callback returns.
#pragma once

// Starts an animation frame: the number of demo frames due by now on the 70 Hz clock (0 when
// the next one is not due yet, more than 1 when the display is slower than 70 Hz). The flips of
// all but the last of them present nothing.
int BeginBrowserFrame();
