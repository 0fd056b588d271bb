// The headless backend's record: memory surfaces, scripted keys, a captured mixer and virtual time.
#include "platform/backend/backend.h"

namespace fennic::backend {

extern const DisplayDriver g_headlessDisplay;
extern const WindowDriver g_headlessWindows;
extern const InputDriver g_headlessInput;
extern const AudioDriver g_headlessAudio;
extern const ClockDriver g_headlessClock;

extern const Backend g_headlessBackend = {Kind::Headless,   "headless",       &g_headlessDisplay, &g_headlessWindows,
                                          &g_headlessInput, &g_headlessAudio, &g_headlessClock};

}  // namespace fennic::backend
