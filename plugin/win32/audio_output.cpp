// Windows sound output through the waveOut API: three buffers of about 20 ms each, refilled on
// a thread of the output's own as the device hands them back. The device signals an event for
// every buffer it has finished (CALLBACK_EVENT), so the thread sleeps between refills.
#include "audio_output.h"

#include <windows.h>

#include <mmsystem.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace npmod32 {

namespace {

constexpr int kBufferCount = 3;
constexpr int kBufferMilliseconds = 20;
constexpr int kChannels = 2;

} // namespace

struct AudioOutput::Device {
    HWAVEOUT waveOut = nullptr;
    HANDLE bufferDone = nullptr;
    std::array<WAVEHDR, kBufferCount> headers{};
    std::array<std::vector<std::int16_t>, kBufferCount> samples;
    int framesPerBuffer = 0;
    RenderFunction render = nullptr;
    void* user = nullptr;
    std::atomic<bool> stopping{false};
    std::thread thread;

    void Fill(WAVEHDR& header, std::vector<std::int16_t>& pcm) {
        render(user, pcm.data(), framesPerBuffer);
        header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        waveOutWrite(waveOut, &header, sizeof header);
    }

    void Run() {
        for (int i = 0; i < kBufferCount; ++i) {
            Fill(headers[i], samples[i]);
        }
        while (!stopping.load()) {
            WaitForSingleObject(bufferDone, INFINITE);
            if (stopping.load()) {
                break;
            }
            // One signal may stand for several finished buffers.
            for (int i = 0; i < kBufferCount; ++i) {
                if (headers[i].dwFlags & WHDR_DONE) {
                    Fill(headers[i], samples[i]);
                }
            }
        }
    }
};

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(int rate, RenderFunction render, void* user) {
    if (device_ != nullptr) {
        return true;
    }
    auto device = std::make_unique<Device>();
    device->render = render;
    device->user = user;
    device->framesPerBuffer = rate * kBufferMilliseconds / 1000;
    device->bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (device->bufferDone == nullptr) {
        return false;
    }

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kChannels;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(kChannels * sizeof(std::int16_t));
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // Without a sound device this fails (MMSYSERR_BADDEVICEID): the player stays silent.
    if (waveOutOpen(&device->waveOut, WAVE_MAPPER, &format,
                    reinterpret_cast<DWORD_PTR>(device->bufferDone), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        CloseHandle(device->bufferDone);
        return false;
    }

    for (int i = 0; i < kBufferCount; ++i) {
        auto& pcm = device->samples[i];
        pcm.assign(static_cast<std::size_t>(device->framesPerBuffer) * kChannels, 0);
        WAVEHDR& header = device->headers[i];
        header.lpData = reinterpret_cast<LPSTR>(pcm.data());
        header.dwBufferLength = static_cast<DWORD>(pcm.size() * sizeof(std::int16_t));
        waveOutPrepareHeader(device->waveOut, &header, sizeof header);
    }

    Device* running = device.get();
    device->thread = std::thread([running] { running->Run(); });
    device_ = std::move(device);
    return true;
}

void AudioOutput::Close() {
    if (device_ == nullptr) {
        return;
    }
    device_->stopping.store(true);
    SetEvent(device_->bufferDone);
    device_->thread.join();
    // The device must give every buffer back before it may be unprepared.
    waveOutReset(device_->waveOut);
    for (WAVEHDR& header : device_->headers) {
        waveOutUnprepareHeader(device_->waveOut, &header, sizeof header);
    }
    waveOutClose(device_->waveOut);
    CloseHandle(device_->bufferDone);
    device_.reset();
}

bool AudioOutput::IsOpen() const {
    return device_ != nullptr;
}

} // namespace npmod32
