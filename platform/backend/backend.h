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

// One backend: its services together. Each backend defines one of these in its main file, which opens
// with what the backend implements and what it lacks. The stand-ins reach the display, window, keys,
// sound and clock only through the record in use; files, threads, signals and memory go straight to
// the C and POSIX libraries.
struct Backend {
    Kind kind;
    const char* name;
    const DisplayDriver* display;
    const WindowDriver* windows;
    const InputDriver* input;
    const AudioDriver* audio;
    const ClockDriver* clock;
};

// The backend in use. Resolved once, at the first call: the one chosen with Choose, else the one
// FENNIC_BACKEND names ("headless" or "sdl"), else SDL (the page in a WebAssembly build). Once resolved it never changes, so the record
// may be kept and read from any thread without a lock.
const Backend& Active();
inline Kind Current() { return Active().kind; }

// Chooses the backend before anything has used it. Returns false when another one is already in use.
// silentSound puts a silent output in place of SDL's sound device: the mix is pulled on the real clock and
// dropped, so that everything timed by the sound runs as with a device. Headless sound is silent already
// and keeps its virtual clock.
bool Choose(Kind kind, bool silentSound = false);
// True when the backend in use has the silent output in place of a sound device.
bool SilentSound();

// The one reading of FENNIC_BACKEND. False when it is unset or empty; false with the message in *error
// when it names no backend.
bool NamedBackend(Kind* kind, std::string* error);

// A program's choice at start: asked when given (--headless), else FENNIC_BACKEND, else SDL when a
// display can be opened. False with a message that says how to mend it when none of these can run.
bool ChooseAtStart(const Kind* asked, bool silentSound, std::string* error);

// Tests and benchmarks: the backend FENNIC_BACKEND names, else fallback (a name that is no backend is
// said on stderr, then fallback is used).
void ChooseNamedOr(Kind fallback);

// Reads a backend name ("headless", "sdl"; "web" only in a WebAssembly build); false for any other text.
bool ParseKind(const std::string& name, Kind* kind);

const char* KindName(Kind kind);

}  // namespace fennic::backend
