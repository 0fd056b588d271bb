// The real clock: milliseconds of the system's monotonic clock (time since boot), wrapping in 32 bits.
// The same clock as std::chrono::steady_clock (CLOCK_MONOTONIC), so paced steps and their measurements agree.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

#include "platform/backend/clock.h"

namespace fennic::backend {
namespace {

std::uint32_t RealTicks()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void RealSleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// An absolute deadline: a wake-up that comes late does not add to the next wait, and no time is lost
// between reading the clock and starting to sleep.
void RealSleepUntil(std::uint32_t tick)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now);
    const auto left = static_cast<std::int32_t>(tick - static_cast<std::uint32_t>(nowMs.count()));
    if (left <= 0)
        return;
    const auto wake = std::chrono::duration_cast<std::chrono::nanoseconds>(nowMs + std::chrono::milliseconds(left)) -
                      std::chrono::microseconds(kSleepUntilEarlyUs);
    if (wake <= now)
        return;
    timespec at{};
    at.tv_sec = static_cast<time_t>(wake.count() / 1000000000);
    at.tv_nsec = static_cast<long>(wake.count() % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

bool RealWait(const ClockWait& wait)
{
    auto ready = [&wait] { return wait.ready(wait.context); };
    if (wait.timeoutMs == kWaitForever) {
        wait.changed->wait(*wait.guard, ready);
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait.timeoutMs);
    return wait.changed->wait_until(*wait.guard, deadline, ready);
}

// Real time needs no holding back: workers run as the machine schedules them.
void NoWorkerNeeds() {}

}  // namespace

extern const ClockDriver g_sdlClock = {"sdl",         RealTicks,     RealSleep,     RealWait,
                                       NoWorkerNeeds, NoWorkerNeeds, NoWorkerNeeds, RealSleepUntil};

}  // namespace fennic::backend
