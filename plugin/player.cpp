// The libxmp wrapper behind every player handle.
#include "player.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "module_file.h"

namespace npmod32 {
namespace {

// libxmp's guess of the tracker behind an "M.K." file can read a speed command (Fxx) as the
// wrong kind; four-channel M.K. files are ProTracker files, so the player is told so.
bool IsProTrackerModule(const void* data, std::size_t size) {
    return size >= 1084 &&
           std::string_view(static_cast<const char*>(data) + 1080, 4) == std::string_view("M.K.");
}

// Pieces the size an audio device asks for.
constexpr int kRenderChunk = 1024;

// libxmp before 4.6 plays the mega-arpeggio of His Master's Noise modules from a 16-entry table
// indexed with the effect's whole parameter byte, reading up to 4 KB past it for any value
// above 15: such a module is not played rather than read out of bounds.
bool IsUnsafeFormat(const xmp_module_info& info) {
#if XMP_VERCODE < 0x040600
    return std::string_view(info.mod->type).starts_with("His Master's Noise");
#else
    return false;
#endif
}

bool ParseBool(std::string_view value) {
    return value == "true" || value == "1";
}

bool ParseInt(std::string_view value, int& result) {
    if (value.empty() || value.size() > 6) {
        return false;
    }
    int number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    result = number;
    return true;
}

} // namespace

PlayerOptions ParseOptions(const char* options) {
    PlayerOptions result;
    if (options == nullptr) {
        return result;
    }
    std::vector<std::string_view> fields;
    std::string_view rest(options);
    for (;;) {
        std::size_t bar = rest.find('|');
        fields.push_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(bar + 1);
    }
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        std::string_view key = fields[i];
        std::string_view value = fields[i + 1];
        int number = 0;
        if (key == "loop") {
            result.loop = ParseBool(value);
        } else if (key == "volume" && ParseInt(value, number)) {
            result.volume = std::min(number, 100);
        }
    }
    return result;
}

Player::Player(const PlayerOptions& options, int rate)
    : context_(xmp_create_context()), options_(options), rate_(rate) {}

Player::~Player() {
    std::lock_guard lock(mutex_);
    ReleaseModule();
    if (context_ != nullptr) {
        xmp_free_context(context_);
    }
}

void Player::ReleaseModule() {
    if (started_) {
        xmp_end_player(context_);
    }
    if (loaded_) {
        xmp_release_module(context_);
    }
    started_ = false;
    loaded_ = false;
    protracker_ = false;
    ended_ = false;
    length_ = 0;
    channels_ = 0;
}

// Called with the lock held and a module loaded: (re)starts playback state at the first order.
bool Player::StartPlayer() {
    if (started_) {
        xmp_end_player(context_);
        started_ = false;
    }
    if (xmp_start_player(context_, rate_, 0) != 0) {
        return false;
    }
    started_ = true;
    if (protracker_) {
        // Only takes effect once the player has started.
        xmp_set_player(context_, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
    }
    xmp_set_player(context_, XMP_PLAYER_VOLUME, options_.volume);
    xmp_play_buffer(context_, nullptr, 0, 0);
    ended_ = false;
    return true;
}

bool Player::Load(const char* path) {
    // Read outside the lock, so the output thread never waits on the disk.
    const std::optional<std::vector<std::uint8_t>> bytes = ReadModuleFile(path);
    if (!bytes.has_value()) {
        std::lock_guard lock(mutex_);
        ReleaseModule();
        return false;
    }
    return LoadFromMemory(bytes->data(), bytes->size());
}

bool Player::LoadFromMemory(const void* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    ReleaseModule();
    // libxmp takes the size as a long, 32 bits on Windows.
    if (context_ == nullptr || data == nullptr || size == 0 ||
        size > static_cast<std::size_t>(std::numeric_limits<long>::max()) ||
        xmp_load_module_from_memory(context_, data, static_cast<long>(size)) != 0) {
        return false;
    }
    xmp_module_info info;
    xmp_get_module_info(context_, &info);
    length_ = info.mod->len;
    channels_ = info.mod->chn;
    protracker_ = channels_ == 4 && IsProTrackerModule(data, size);
    loaded_ = true;
    // A song of no orders or of no channels has nothing to play, and libxmp's player mis-times
    // it (its frame time becomes infinite, and the mixer then clears a buffer of a negative
    // length): it is not a module the plug-in can play.
    if (length_ < 1 || channels_ < 1 || IsUnsafeFormat(info) || !StartPlayer()) {
        ReleaseModule();
        return false;
    }
    return true;
}

bool Player::SetPosition(int position) {
    std::lock_guard lock(mutex_);
    // libxmp indexes its order list with the position unchecked when it is negative.
    if (!loaded_ || position < 1 || position > length_) {
        return false;
    }
    if (ended_ && !StartPlayer()) {
        return false;
    }
    // The result is the new position minus one for order 0, so it says nothing about success.
    xmp_set_position(context_, position - 1);
    // Forget the rest of the frame rendered before the jump, and the loops counted so far.
    xmp_play_buffer(context_, nullptr, 0, 0);
    return true;
}

void Player::Rewind() {
    std::lock_guard lock(mutex_);
    if (loaded_) {
        StartPlayer();
    }
}

bool Player::HasModule() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

bool Player::HasEnded() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

int Player::SongLength() const {
    std::lock_guard lock(mutex_);
    return length_;
}

int Player::Channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

int Player::Levels(int* levels, int count) const {
    std::lock_guard lock(mutex_);
    if (!loaded_ || levels == nullptr || count <= 0) {
        return 0;
    }
    xmp_module_info moduleInfo;
    xmp_get_module_info(context_, &moduleInfo);
    const int base = std::max(moduleInfo.vol_base, 1);
    xmp_frame_info frameInfo;
    xmp_get_frame_info(context_, &frameInfo);
    const int written = std::min({count, channels_, XMP_MAX_CHANNELS});
    for (int i = 0; i < written; ++i) {
        const xmp_channel_info& channel = frameInfo.channel_info[i];
        const int volume = (ended_ || channel.period == 0) ? 0 : channel.volume;
        levels[i] = std::clamp(volume * 100 / base, 0, 100);
    }
    return written;
}

void Player::Render(std::int16_t* pcm, int frames) {
    if (pcm == nullptr || frames <= 0) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(frames) * 2 * sizeof(std::int16_t);
    std::lock_guard lock(mutex_);
    if (started_ && !ended_) {
        // A loop count of 0 plays for ever; 1 ends where the song would start again.
        const int loops = options_.loop ? 0 : 1;
        // libxmp fills the whole buffer, with silence after an end inside it, unless it meets
        // the end right at the buffer's start: then it writes nothing and reports it.
        if (xmp_play_buffer(context_, pcm, static_cast<int>(bytes), loops) == 0) {
            return;
        }
        // The song stopped by itself (libxmp ends a song that halts on a speed-0 command even
        // when looping): a looping player starts it again at once, without a silent buffer.
        if (options_.loop && StartPlayer() &&
            xmp_play_buffer(context_, pcm, static_cast<int>(bytes), 0) == 0) {
            return;
        }
        ended_ = true;
    }
    std::memset(pcm, 0, bytes);
}

ModuleRenderer::ModuleRenderer(const PlayerOptions& options, int rate)
    : player_(options, rate), rate_(rate) {}

bool ModuleRenderer::Load(const char* path) {
    position_ = 0;
    return player_.Load(path) && player_.SetPosition(1);
}

bool ModuleRenderer::LoadFromMemory(const void* data, std::size_t size) {
    position_ = 0;
    return player_.LoadFromMemory(data, size) && player_.SetPosition(1);
}

bool ModuleRenderer::IsLoaded() const {
    return player_.HasModule();
}

bool ModuleRenderer::HasEnded() const {
    return player_.HasEnded();
}

void ModuleRenderer::Render(std::int16_t* pcm, int frames) {
    if (pcm == nullptr || frames <= 0) {
        return;
    }
    player_.Render(pcm, frames);
    position_ += frames;
}

void ModuleRenderer::Skip(std::int64_t frames) {
    std::array<std::int16_t, 2 * kRenderChunk> scratch;
    while (frames > 0) {
        const int piece = static_cast<int>(std::min<std::int64_t>(frames, kRenderChunk));
        Render(scratch.data(), piece);
        frames -= piece;
    }
}

std::vector<std::int16_t> RenderModuleFile(const std::string& path, const PlayerOptions& options,
                                           int frames, int rate) {
    ModuleRenderer renderer(options, rate);
    if (!renderer.Load(path.c_str()) || frames <= 0) {
        return {};
    }
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * 2);
    for (int done = 0; done < frames; done += kRenderChunk) {
        renderer.Render(pcm.data() + static_cast<std::size_t>(done) * 2,
                        std::min(kRenderChunk, frames - done));
    }
    return pcm;
}

} // namespace npmod32
