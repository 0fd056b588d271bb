// The virtual clock: deterministic time that moves only when it is read or waited for.
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/backend/clock.h"

namespace fennic::backend {
namespace {

struct ListenerEntry {
    int id;
    virtual_clock::Listener listener;
    void* context;
};

struct VirtualClock {
    std::mutex lock;  // guards time; listeners are called under it so that advances are heard in order
    std::uint64_t elapsed = 0;
    std::uint32_t readStep = 1;
    std::uint32_t startTicks = 0;
    std::vector<ListenerEntry> listeners;
    int nextId = 1;
};

VirtualClock& TheClock()
{
    static VirtualClock clock;
    return clock;
}

std::uint64_t AdvanceLocked(VirtualClock& clock, std::uint32_t ms)
{
    if (ms == 0)
        return clock.elapsed;
    clock.elapsed += ms;
    for (const ListenerEntry& entry : clock.listeners)
        entry.listener(entry.context, clock.elapsed);
    return clock.elapsed;
}

std::uint32_t HeadlessTicks()
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    std::uint64_t now = AdvanceLocked(clock, clock.readStep);
    return static_cast<std::uint32_t>(clock.startTicks + now);
}

void HeadlessSleep(std::uint32_t ms) { virtual_clock::Advance(ms); }

// Time only moves in whole milliseconds here, so the wait ends one before the tick (no read is spent).
void HeadlessSleepUntil(std::uint32_t tick)
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    const auto now = static_cast<std::uint32_t>(clock.startTicks + clock.elapsed);
    const auto left = static_cast<std::int32_t>(tick - now);
    if (left > 1)
        AdvanceLocked(clock, static_cast<std::uint32_t>(left - 1));
}

}  // namespace

extern const ClockDriver g_headlessClock = {"headless", HeadlessTicks, HeadlessSleep, HeadlessSleepUntil};

namespace virtual_clock {

std::uint64_t Elapsed()
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    return clock.elapsed;
}

void Advance(std::uint32_t ms)
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    AdvanceLocked(clock, ms);
}

void SetReadStep(std::uint32_t ms)
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.readStep = ms;
}

void SetStartTicks(std::uint32_t ticks)
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.startTicks = ticks;
}

void Reset()
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.elapsed = 0;
    clock.readStep = 1;
    clock.startTicks = 0;
}

int AddListener(Listener listener, void* context)
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    int id = clock.nextId++;
    clock.listeners.push_back({id, listener, context});
    return id;
}

void RemoveListener(int id)
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.listeners.erase(std::remove_if(clock.listeners.begin(), clock.listeners.end(),
                                         [id](const ListenerEntry& entry) { return entry.id == id; }),
                          clock.listeners.end());
}

}  // namespace virtual_clock
}  // namespace fennic::backend
