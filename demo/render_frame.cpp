#include "demo/render_frame.h"

#include <initializer_list>

#include "demo/background_pans.h"
#include "demo/bouncing_lines.h"
#include "demo/horizontal_scroller.h"
#include "demo/letter_path.h"
#include "demo/vertical_scroller.h"
#include "display/drawing_operations.h"
#include "display/surface_set.h"

std::uint32_t frameCounter = 0;

void RenderFrame() {
    if (frameCounter < frameCounterLimit) {
        ++frameCounter;
    }
    // The opaque background covers the whole buffer, so nothing is cleared first.
    PanBackground();
    if (frameCounter > overlayThreshold) {
        PanOverlay();
    }
    if (frameCounter > linesThreshold) {
        BouncingLines();
    }
    if (frameCounter > lettersThreshold) {
        LetterWave(sprites);
    }
    if (frameCounter > verticalAndTopThreshold) {
        VerticalScroller(verticalFont);
        topScroller.Draw(font);
    }
    // The second scroller starts long before the top one yet is drawn above it and the columns.
    if (frameCounter > secondScrollerThreshold) {
        secondScroller.Draw(font2);
    }
    if (frameCounter > bigScrollerThreshold) {
        bigScroller.Draw(font3);
    }
    FastCopy(backBuffer, 0, 0, tempBackBuffer, screenRect, false);
}

void ResetDemoState() {
    // Each layer's state is replaced whole by the value it has before start-up, so a member
    // added to a layer's state is reset with the others; then start-up's BuildPathTables runs
    // again, which also gives the lines their start state.
    frameCounter = 0;
    backgroundPan = PanState{};
    overlayPan = PanState{};
    bouncingLinesState = BouncingLinesState{};
    letterWaveState = LetterWaveState{};
    verticalScrollerState = VerticalScrollerState{};
    for (HorizontalScroller* scroller : {&topScroller, &secondScroller, &bigScroller}) {
        scroller->state = scroller->StartState();
    }
    BuildPathTables();
    // The pixels the scrollers carry from frame to frame.
    for (IndexedSurface* surface : {&scrollBuffer, &scrollBuffer2, &scrollBuffer3,
                                    &scrollResizeBuffer, &verticalScrollResizeBuffer}) {
        if (surface->Exists()) {
            ColorFill(*surface, nullptr, 0);
        }
    }
}
