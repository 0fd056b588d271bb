// The headless virtual clock: what tests and headless runs can do to time.
#pragma once

#include <cstdint>

namespace fennic::backend {

// The headless virtual clock. Time moves only when someone reads or waits for it: each read of
// ClockTicks advances it by the read step (1 ms unless set) before returning it, except the first read
// of a run and the first after a present, which give the time as it is; and a sleep or a limited wait
// advances it by the time slept. So a frame step that waits until 50 ms have passed spans exactly
// 50 ms, as it does on the real clock, and frames and sound line up at 20 frames a second. Listeners hear every advance, on the thread that caused it.
namespace virtual_clock {

// Total virtual milliseconds that have passed since the process started (or the last Reset).
std::uint64_t Elapsed();
// Moves time on and tells the listeners. While started threads live, it returns once they are all
// back in their waits (so Advance(0) waits for just that).
void Advance(std::uint32_t ms);
// What a read of the tick count advances by; 0 stops reads from moving time.
void SetReadStep(std::uint32_t ms);
// The tick count when no time has passed, so that tests can place the 32-bit wrap where they like.
void SetStartTicks(std::uint32_t ticks);
// Back to no time passed, read step 1, start ticks 0; listeners stay.
void Reset();
// A present ends a frame step: the next read starts the next step at the same time.
void EndStep();

// Called with the new elapsed time after each advance. A listener must not read or advance the clock.
using Listener = void (*)(void* context, std::uint64_t elapsedMs);
int AddListener(Listener listener, void* context);  // returns an id for RemoveListener
void RemoveListener(int id);

}  // namespace virtual_clock
}  // namespace fennic::backend
