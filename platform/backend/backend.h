// Which machine backend the platform stand-ins run on: SDL2 (a real window, sound and keys), headless, or
// (in a WebAssembly build) the web page.
#pragma once

#include <string>

namespace fennic::backend {

enum class Kind { Headless, Sdl, Web };

struct DisplayDriver;
struct WindowDriver;
struct InputDriver;
struct AudioDriver;
struct ClockDriver;

// One backend: its services together. Each backend defines one of these; the stand-ins reach the
// machine only through the record in use.
struct Backend {
    Kind kind;
    const char* name;
    const DisplayDriver* display;
    const WindowDriver* windows;
    const InputDriver* input;
    const AudioDriver* audio;
    const ClockDriver* clock;
};

// The backend in use. Resolved once, at the first call: the one chosen with Choose, else
// FENNIC_BACKEND ("headless" or "sdl"), else SDL (the page in a WebAssembly build, which has no SDL). Once resolved it never changes, so the record may
// be kept and read from any thread without a lock.
const Backend& Active();
inline Kind Current() { return Active().kind; }

// Chooses the backend before anything has used it. Returns false when another one is already in use.
// silentSound puts a silent output in place of SDL's sound device: the mix is pulled on the real clock and
// dropped, so that everything timed by the sound runs as with a device. Headless sound is silent already
// and keeps its virtual clock.
bool Choose(Kind kind, bool silentSound = false);
// True when the backend in use has the silent output in place of a sound device.
bool SilentSound();

// Reads a backend name ("headless", "sdl"; "web" only in a WebAssembly build); false for any other text.
bool ParseKind(const std::string& name, Kind* kind);

const char* KindName(Kind kind);

}  // namespace fennic::backend
