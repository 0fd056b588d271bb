// Dispatch of the audio service to the current backend.
#include "platform/backend/audio.h"

#include "platform/backend/backend.h"

namespace fennic::backend {

extern const AudioDriver g_headlessAudio;
extern const AudioDriver g_sdlAudio;

const AudioDriver& Audio() { return Current() == Kind::Headless ? g_headlessAudio : g_sdlAudio; }

}  // namespace fennic::backend
