/*
 * The player only moves forward, one demo frame a call, and NextFrame returns a view of one buffer
 * that its next call overwrites.
 */
#include "tools/capture/video/soundtrack.h"

#include "tools/capture/capture_error.h"

Soundtrack::Soundtrack(const std::string& modulePath)
    : renderer(npmod32::ParseOptions(npmod32::kDemoOptions)) {
    if (!renderer.Load(modulePath.c_str())) {
        throw CaptureError("cannot play the music in '" + modulePath + "'");
    }
}

std::span<const std::int16_t> Soundtrack::NextFrame() {
    renderer.Render(pcm.data(), samplesPerDemoFrame);
    return pcm;
}

void Soundtrack::SkipFrame() {
    renderer.Skip(samplesPerDemoFrame);
}
