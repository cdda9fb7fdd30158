// The demo's music for a range of frames, rendered offline by the plug-in's own player code
// with the options the demo gives it. Frame 1 starts with the music; every demo frame lasts
// 1/70 s, which is 630 stereo samples at the player's 44100 Hz, so frame N's sound is samples
// (N - 1) * 630 to N * 630 of the song as the running demo plays it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "player.h"
#include "tools/capture/frame_range.h"

inline constexpr int soundtrackRate = npmod32::kOutputRate;
static_assert(soundtrackRate % demoFramesPerSecond == 0);
inline constexpr int samplesPerDemoFrame = soundtrackRate / demoFramesPerSecond;

class Soundtrack {
public:
    // Loads the module, ready to play frame 1's sound. Throws CaptureError when the file is not
    // a module the player can play.
    explicit Soundtrack(const std::string& modulePath);

    // The next demo frame's sound: samplesPerDemoFrame interleaved stereo samples.
    std::span<const std::int16_t> NextFrame();
    // Plays a frame before the range, whose sound is not kept.
    void SkipFrame();

private:
    npmod32::ModuleRenderer renderer;
    std::array<std::int16_t, samplesPerDemoFrame * 2> pcm{};
};
