// One module player: a libxmp context with its options, rendering interleaved stereo 16-bit PCM
// on demand. Platform-neutral; the audio output pulls from Render on its own thread, and every
// member takes the player's lock, so control calls and the output never touch libxmp at once.
#pragma once

#include <cstddef>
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
    // The file is read whole first (ReadModuleFile: regular files only, within the size
    // limit), and libxmp only ever sees its bytes.
    bool Load(const char* path);
    // Replaces the module with the one in these bytes, as Load does with a file's; the bytes
    // are not needed afterwards. Any bytes at all may be given: what is not a module libxmp
    // reads is refused with false.
    bool LoadFromMemory(const void* data, std::size_t size);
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

// The options the demo creates its player with: ModPlug_CreateEx("loop|true").
inline constexpr char kDemoOptions[] = "loop|true";

// A module rendered offline in order, one piece at a time, to exactly the PCM the audio output
// receives from a player that a program has set up with ModPlug_CreateEx(options),
// ModPlug_Load, ModPlug_SetCurrentPosition(1) and ModPlug_Play, as the demo does. However long
// the render, it holds no more than the piece asked for, so a whole song or a video's soundtrack
// streams through a fixed buffer.
class ModuleRenderer {
public:
    explicit ModuleRenderer(const PlayerOptions& options, int rate = kOutputRate);

    // Loads the module and goes to position 1. false (and silence from then on) when it cannot
    // be loaded.
    bool Load(const char* path);
    bool LoadFromMemory(const void* data, std::size_t size);
    bool IsLoaded() const;

    // Renders the next frames stereo frames (2 * frames values) into pcm; pieces of any size
    // join up to the same PCM.
    void Render(std::int16_t* pcm, int frames);
    // Renders the next frames stereo frames and throws them away: how a render starts at a
    // later moment of the music, sample for sample what the output would have played. The demo's
    // frame N (70 a second) begins (N - 1) * Rate() / 70 frames in.
    void Skip(std::int64_t frames);
    // Stereo frames rendered or skipped since the load.
    std::int64_t Position() const { return position_; }
    int Rate() const { return rate_; }
    // True once a non-looping song has played to its end (the rest is silence).
    bool HasEnded() const;

private:
    Player player_;
    int rate_;
    std::int64_t position_ = 0;
};

// The first frames stereo frames of a module file as one block, for short pieces a test compares
// whole; longer renders stream through a ModuleRenderer. Empty when the file cannot be loaded.
std::vector<std::int16_t> RenderModuleFile(const std::string& path, const PlayerOptions& options,
                                           int frames, int rate = kOutputRate);

} // namespace npmod32
