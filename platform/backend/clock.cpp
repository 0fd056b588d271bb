// Dispatch of the clock to the current backend.
#include "platform/backend/clock.h"

#include "platform/backend/backend.h"

namespace fennic::backend {

extern const ClockDriver g_headlessClock;
extern const ClockDriver g_sdlClock;

const ClockDriver& Clock() { return Current() == Kind::Headless ? g_headlessClock : g_sdlClock; }

std::uint32_t ClockTicks() { return Clock().ticks(); }

void ClockSleep(std::uint32_t ms) { Clock().sleep(ms); }

void ClockSleepUntil(std::uint32_t tick) { Clock().sleepUntil(tick); }

}  // namespace fennic::backend
