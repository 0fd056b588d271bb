// Which machine backend the platform stand-ins run on: SDL2 (a real window, sound and keys) or headless.
#pragma once

#include <string>

namespace fennic::backend {

enum class Kind { Headless, Sdl };

// The backend in use. Resolved once, at the first call: the one chosen with Choose, else
// FENNIC_BACKEND ("headless" or "sdl"), else SDL.
Kind Current();

// Chooses the backend before anything has used it. Returns false when another one is already in use.
bool Choose(Kind kind);

// Reads a backend name ("headless", "sdl"); false for any other text.
bool ParseKind(const std::string& name, Kind* kind);

const char* KindName(Kind kind);

}  // namespace fennic::backend
