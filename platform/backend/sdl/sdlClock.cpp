// The real clock: milliseconds of the system's monotonic clock (time since boot), wrapping in 32 bits.
// The same clock as std::chrono::steady_clock, so paced steps and their measurements agree.
#include <chrono>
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

extern const ClockDriver g_sdlClock = {"sdl", RealTicks, RealSleep, RealWait, NoWorkerNeeds, NoWorkerNeeds,
                                       NoWorkerNeeds};

}  // namespace fennic::backend
