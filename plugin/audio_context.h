// What a platform prepares before SDL opens its audio device. Only the web has anything to do.
#pragma once

namespace npmod32 {

// Called before each SDL_OpenAudioDevice with the rate the player renders at.
void PrepareAudioContext(int rate);

} // namespace npmod32
