// The ModPlug_ entry points: a table of player instances addressed by small integer handles.
#include "modplug_api.h"

#include <memory>
#include <mutex>
#include <type_traits>

#include "audio_output.h"
#include "player.h"

// The function types the program binds with are those of the exports defined here.
#define MODPLUG_TYPE_MATCHES(Name, member)                                                         \
    static_assert(std::is_same_v<ModPlug_##Name##Fn, decltype(&ModPlug_##Name)>);
MODPLUG_EXPORTS(MODPLUG_TYPE_MATCHES)
#undef MODPLUG_TYPE_MATCHES

namespace {

using npmod32::AudioOutput;
using npmod32::Player;

struct Instance {
    explicit Instance(const npmod32::PlayerOptions& options) : player(options) {}

    Player player;
    // Declared after the player so it is closed before the player goes.
    AudioOutput output;
    void* window = nullptr;
};

// Every export runs under this lock. The output thread never takes it (only the player's own
// lock), so closing an output while holding it cannot deadlock.
std::mutex tableMutex;
std::unique_ptr<Instance> instances[MODPLUG_MAX_PLAYERS];

Instance* Find(ModPlugHandle handle) {
    if (handle < 1 || handle > MODPLUG_MAX_PLAYERS) {
        return nullptr;
    }
    return instances[handle - 1].get();
}

void RenderInto(void* user, std::int16_t* pcm, int frames) {
    static_cast<Player*>(user)->Render(pcm, frames);
}

} // namespace

extern "C" {

ModPlugHandle MODPLUG_CALL ModPlug_CreateEx(const char* options) {
    std::lock_guard lock(tableMutex);
    for (ModPlugHandle handle = 1; handle <= MODPLUG_MAX_PLAYERS; ++handle) {
        if (instances[handle - 1] == nullptr) {
            instances[handle - 1] = std::make_unique<Instance>(npmod32::ParseOptions(options));
            return handle;
        }
    }
    return 0;
}

int MODPLUG_CALL ModPlug_Destroy(ModPlugHandle player) {
    std::lock_guard lock(tableMutex);
    if (Find(player) == nullptr) {
        return 0;
    }
    instances[player - 1].reset();
    return 1;
}

int MODPLUG_CALL ModPlug_SetWindow(ModPlugHandle player, void* window) {
    std::lock_guard lock(tableMutex);
    Instance* instance = Find(player);
    if (instance == nullptr) {
        return 0;
    }
    instance->window = window;
    return 1;
}

int MODPLUG_CALL ModPlug_Load(ModPlugHandle player, const char* path) {
    std::lock_guard lock(tableMutex);
    Instance* instance = Find(player);
    if (instance == nullptr) {
        return 0;
    }
    instance->output.Close();
    return instance->player.Load(path) ? 1 : 0;
}

int MODPLUG_CALL ModPlug_GetVUMeter(ModPlugHandle player, int* levels, int count) {
    std::lock_guard lock(tableMutex);
    Instance* instance = Find(player);
    return instance == nullptr ? 0 : instance->player.Levels(levels, count);
}

int MODPLUG_CALL ModPlug_Play(ModPlugHandle player) {
    std::lock_guard lock(tableMutex);
    Instance* instance = Find(player);
    if (instance == nullptr || !instance->player.HasModule()) {
        return 0;
    }
    if (instance->player.HasEnded()) {
        instance->player.Rewind();
    }
    return instance->output.Open(npmod32::kOutputRate, RenderInto, &instance->player) ? 1 : 0;
}

int MODPLUG_CALL ModPlug_Stop(ModPlugHandle player) {
    std::lock_guard lock(tableMutex);
    Instance* instance = Find(player);
    if (instance == nullptr) {
        return 0;
    }
    instance->output.Close();
    return 1;
}

int MODPLUG_CALL ModPlug_SetCurrentPosition(ModPlugHandle player, int position) {
    std::lock_guard lock(tableMutex);
    Instance* instance = Find(player);
    return instance != nullptr && instance->player.SetPosition(position) ? 1 : 0;
}

} // extern "C"
