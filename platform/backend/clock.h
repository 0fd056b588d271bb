// Time for the stand-ins: real milliseconds on SDL, a virtual clock headless.
#pragma once

#include <cstdint>

namespace fennic::backend {

// One backend's clock, behind a table of functions.
struct ClockDriver {
    const char* name;
    std::uint32_t (*ticks)();          // milliseconds in 32 bits, wrapping
    void (*sleep)(std::uint32_t ms);   // waits, or lets virtual time pass
    void (*sleepUntil)(std::uint32_t tick);  // see ClockSleepUntil
};

const ClockDriver& Clock();  // the driver of the current backend

std::uint32_t ClockTicks();
void ClockSleep(std::uint32_t ms);
// Waits until just before the tick count reaches tick (wrapping; at once when it is there or past), so
// that a caller spinning on the count from then on sees the tick within a fraction of a millisecond. On
// the real clock it wakes at that moment less kSleepUntilEarlyUs; on the virtual one a millisecond early.
void ClockSleepUntil(std::uint32_t tick);
constexpr std::uint32_t kSleepUntilEarlyUs = 200;

// The headless virtual clock. Time moves only when someone reads or waits for it: each read of
// ClockTicks advances it by the read step (1 ms unless set) before returning it, and a sleep
// advances it by the time slept. Listeners hear every advance, on the thread that caused it.
namespace virtual_clock {

// Total virtual milliseconds that have passed since the process started (or the last Reset).
std::uint64_t Elapsed();
// Moves time on and tells the listeners.
void Advance(std::uint32_t ms);
// What a read of the tick count advances by; 0 stops reads from moving time.
void SetReadStep(std::uint32_t ms);
// The tick count when no time has passed, so that tests can place the 32-bit wrap where they like.
void SetStartTicks(std::uint32_t ticks);
// Back to no time passed, read step 1, start ticks 0; listeners stay.
void Reset();

// Called with the new elapsed time after each advance. A listener must not read or advance the clock.
using Listener = void (*)(void* context, std::uint64_t elapsedMs);
int AddListener(Listener listener, void* context);  // returns an id for RemoveListener
void RemoveListener(int id);

}  // namespace virtual_clock
}  // namespace fennic::backend
