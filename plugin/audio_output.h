// The sound device a player plays through. One implementation per platform
// (native/audio_output.cpp natively); each pulls interleaved stereo 16-bit PCM from a render
// function on its own thread while it is open.
#pragma once

#include <cstdint>
#include <memory>

namespace npmod32 {

class AudioOutput {
public:
    // Fills frames stereo frames at the rate given to Open. Runs on the output's thread.
    using RenderFunction = void (*)(void* user, std::int16_t* pcm, int frames);

    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device and starts pulling at once. false when no device can be opened.
    bool Open(int rate, RenderFunction render, void* user);
    // Stops pulling; when it returns, render is not running and will not be called again.
    // The caller must not hold a lock that render takes.
    void Close();
    bool IsOpen() const;

    // Whatever the platform's file needs to keep while open.
    struct Device;

private:
    std::unique_ptr<Device> device_;
};

} // namespace npmod32
