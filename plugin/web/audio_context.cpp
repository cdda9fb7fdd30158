// The page's AudioContext, made before SDL opens its audio device. SDL's emscripten driver
// plays through a context it finds in Module.SDL2 and makes a default one only when there is
// none; it closes the context again with the device.
//
// Two choices of the default are changed:
// - a latency of a tenth of a second: the browser's audio thread and audio service then take
//   buffers of about 4,400 frames instead of 441, so they wake up a tenth as often. In headless
//   Chromium that took their cost from 3.0% to 0.6% of a core, and the page's main thread
//   spent less on the music too (bench/README.md). The sound is heard later: headless
//   Chromium reports 0.30 s of output latency instead of 0.03 s. The demo's picture does not
//   follow the music, so nothing falls out of step.
// - the music's own rate: SDL limits its device to the context's rate, and converts any other
//   rate itself, in WebAssembly on the page's main thread; at the module's rate it converts
//   nothing, and a device at another rate is the browser's to resample.
// The page calls main on the user's click or key press, so the context starts running; should
// a browser start it suspended, the next key press or click resumes it, as SDL arranges for
// its own. A browser that refuses the options gets SDL's default context.
#include "audio_context.h"

#include <emscripten.h>

EM_JS(void, MakeAudioContext, (int rate), {
    var SDL2 = Module["SDL2"] = Module["SDL2"] || {};
    if (SDL2.audioContext || !window.AudioContext) {
        return;
    }
    try {
        SDL2.audioContext = new AudioContext({latencyHint : 0.1, sampleRate : rate});
    } catch (error) {
        return;
    }
    autoResumeAudioContext(SDL2.audioContext);
});

namespace npmod32 {

void PrepareAudioContext(int rate) {
    MakeAudioContext(rate);
}

} // namespace npmod32
