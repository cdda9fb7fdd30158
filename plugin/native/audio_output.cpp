// Native sound output through SDL2's audio device API.
#include "audio_output.h"

#include "audio_context.h"

#include <SDL.h>

namespace npmod32 {

struct AudioOutput::Device {
    SDL_AudioDeviceID id = 0;
    RenderFunction render = nullptr;
    void* user = nullptr;
};

namespace {

void SDLCALL FillBuffer(void* userdata, Uint8* stream, int length) {
    auto* device = static_cast<AudioOutput::Device*>(userdata);
    // The format is S16 stereo, obtained without changes: four bytes a frame.
    device->render(device->user, reinterpret_cast<std::int16_t*>(stream), length / 4);
}

// SDL keeps bookkeeping (hints, per-thread error text) until SDL_Quit. When no part of SDL is
// in use any more, the plug-in lets it go, so unloading the plug-in leaves nothing behind.
void ReleaseAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

} // namespace

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(int rate, RenderFunction render, void* user) {
    if (device_ != nullptr) {
        return true;
    }
    // Reference-counted by SDL, so a program that uses SDL itself keeps its own init.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReleaseAudio();
        return false;
    }
    auto device = std::make_unique<Device>();
    device->render = render;
    device->user = user;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = FillBuffer;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    PrepareAudioContext(rate);
    // No allowed changes: SDL converts to whatever the hardware wants.
    device->id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device->id == 0) {
        ReleaseAudio();
        return false;
    }
    device_ = std::move(device);
    SDL_PauseAudioDevice(device_->id, 0);
    return true;
}

void AudioOutput::Close() {
    if (device_ == nullptr) {
        return;
    }
    // Waits for a running callback to finish.
    SDL_CloseAudioDevice(device_->id);
    device_.reset();
    ReleaseAudio();
}

bool AudioOutput::IsOpen() const {
    return device_ != nullptr;
}

} // namespace npmod32
