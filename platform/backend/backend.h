// Which machine backend the platform stand-ins run on: SDL2 (a real window, sound and keys) or headless.
#pragma once

#include <string>

namespace fennic::backend {

enum class Kind { Headless, Sdl };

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
// FENNIC_BACKEND ("headless" or "sdl"), else SDL. Once resolved it never changes, so the record may
// be kept and read from any thread without a lock.
const Backend& Active();
inline Kind Current() { return Active().kind; }

// Chooses the backend before anything has used it. Returns false when another one is already in use.
bool Choose(Kind kind);

// Reads a backend name ("headless", "sdl"); false for any other text.
bool ParseKind(const std::string& name, Kind* kind);

const char* KindName(Kind kind);

}  // namespace fennic::backend
