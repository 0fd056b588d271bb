// The SDL backend's record: a real window, display, keyboard, sound device and clock.
#include "platform/backend/backend.h"

namespace fennic::backend {

extern const DisplayDriver g_sdlDisplay;
extern const WindowDriver g_sdlWindows;
extern const InputDriver g_sdlInput;
extern const AudioDriver g_sdlAudio;
extern const ClockDriver g_sdlClock;

extern const Backend g_sdlBackend = {Kind::Sdl, "sdl", &g_sdlDisplay, &g_sdlWindows, &g_sdlInput, &g_sdlAudio, &g_sdlClock};

}  // namespace fennic::backend
