// One module player: a libxmp context with its options, rendering interleaved stereo 16-bit PCM
// on demand. Platform-neutral; the audio output pulls from Render on its own thread, and every
// member takes the player's lock, so control calls and the output never touch libxmp at once.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <xmp.h>

namespace npmod32 {

// The rate the plug-in renders at, and asks the audio device for.
constexpr int kOutputRate = 44100;

struct PlayerOptions {
    bool loop = false; // play for ever instead of stopping at the song's end
    int volume = 100;  // master volume, 0..100
};

// Reads "key|value|key|value..." (see modplug_api.h). Never fails: unknown keys are skipped.
PlayerOptions ParseOptions(const char* options);

class Player {
public:
    explicit Player(const PlayerOptions& options, int rate = kOutputRate);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Replaces the module. false when the file cannot be loaded; the player then has none.
    bool Load(const char* path);
    // position 1..SongLength() is order position-1; anything else is refused.
    bool SetPosition(int position);
    // Back to the first order, with the end-of-song state cleared.
    void Rewind();

    bool HasModule() const;
    // True once a non-looping song has played to its end (Render then gives silence).
    bool HasEnded() const;
    int SongLength() const;
    int Channels() const;
    // Levels 0..100 of the module's channels, as ModPlug_GetVUMeter gives them.
    int Levels(int* levels, int count) const;

    // Fills frames stereo frames (2 * frames values); silence without a module or after the end.
    void Render(std::int16_t* pcm, int frames);

private:
    void ReleaseModule();
    bool StartPlayer();

    mutable std::mutex mutex_;
    xmp_context context_;
    PlayerOptions options_;
    int rate_;
    bool loaded_ = false;
    bool started_ = false;
    bool protracker_ = false;
    bool ended_ = false;
    int length_ = 0;
    int channels_ = 0;
};

// Renders the first frames stereo frames of a module file with the options given, exactly as
// the audio output would receive them. Empty when the file cannot be loaded.
std::vector<std::int16_t> RenderModuleFile(const std::string& path, const PlayerOptions& options,
                                           int frames, int rate = kOutputRate);

} // namespace npmod32
