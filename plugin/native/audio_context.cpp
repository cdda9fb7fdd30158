// SDL opens the system's own sound device; nothing to prepare.
#include "audio_context.h"

namespace npmod32 {

void PrepareAudioContext(int) {}

} // namespace npmod32
