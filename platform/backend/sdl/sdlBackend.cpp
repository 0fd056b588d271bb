// The SDL backend's record: a real window, display, keyboard, sound device and clock.
//
// Implements:
//  - display: desktop full screen with the mode's size as a letterboxed logical size, or the part of
//    a desktop-sized primary under a window's client area; shown through a texture of the display's
//    own 16-bit format (6-5-5 widened to 8-8-8) on the video thread, without waiting for vertical sync;
//    SDL's software renderer where OpenGL would rasterize on the processor (llvmpipe).
//  - windows: SDL windows, framed or full-screen pop-ups; close requests (also Alt+F4 and a quit of
//    the whole program), focus changes and keys as events.
//  - input: SDL's keyboard state as virtual keys; the cursor hidden over the program's windows.
//  - audio: an SDL device at 44100 Hz 16-bit stereo (or the rate it gives) pulling from the mixer;
//    a removed device is reported as gone.
//  - clock: real milliseconds, sleeps to an absolute deadline.
// Lacks: a real display mode switch (the picture is scaled instead), real video memory (surfaces are
// ordinary memory that reports itself as video memory), surface loss other than a focus loss in full
// screen, and fault injection. The silent output (silent/) can stand in for its sound device.
#include "platform/backend/backend.h"

namespace fennic::backend {

extern const DisplayDriver g_sdlDisplay;
extern const WindowDriver g_sdlWindows;
extern const InputDriver g_sdlInput;
extern const AudioDriver g_sdlAudio;
extern const ClockDriver g_sdlClock;

extern const Backend g_sdlBackend = {Kind::Sdl, "sdl", &g_sdlDisplay, &g_sdlWindows, &g_sdlInput, &g_sdlAudio, &g_sdlClock};

}  // namespace fennic::backend
