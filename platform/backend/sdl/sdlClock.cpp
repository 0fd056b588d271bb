// The real clock, from SDL's millisecond counter.
#include <SDL.h>

#include "platform/backend/clock.h"

namespace fennic::backend {
namespace {

std::uint32_t SdlTicks() { return static_cast<std::uint32_t>(SDL_GetTicks64()); }

void SdlSleep(std::uint32_t ms) { SDL_Delay(ms); }

}  // namespace

extern const ClockDriver g_sdlClock = {"sdl", SdlTicks, SdlSleep};

}  // namespace fennic::backend
