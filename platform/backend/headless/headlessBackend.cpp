// The headless backend's record: memory surfaces, scripted keys, a captured mixer and virtual time.
//
// Implements:
//  - display: memory surfaces of any size and layout, presents handed to a frame listener; a
//    desktop of any size for windowed displays.
//  - windows: records with a size, a frame and a focus; events are only those injected.
//  - input: keys held by a script on virtual time (headlessInput.h); the cursor is only recorded.
//  - audio: renders exactly the frames virtual time has covered, 44100 a second, into a capture.
//  - clock: virtual time that moves when read or waited for (headlessClock.h), holding back while
//    workers it was told of are at work, so every run of the same inputs is the same.
//  - faults: lost surfaces, refused video memory, padded pitch, failed creations, window events, a
//    lost or removed sound device (headlessControl.h, headlessAudio.h).
// Lacks: a screen, a sound card and a real keyboard; nothing happens that nobody scripted.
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
