// The virtual clock: deterministic time that moves only when it is read or waited for.
#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend/clock.h"
#include "platform/backend/headless/headlessClock.h"
#include "platform/backend/headless/headlessWorkers.h"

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
    bool holdNextRead = true;  // no time has passed before the first read, nor between a present and the next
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

// Moves time on by ms and returns the new elapsed time. While workers live, time moves 1 ms at a
// time, and before and after each step everything waits until they are all back in their waits: a
// worker woken at one moment has done its work at that moment, and virtual time never passes it.
// An advance by 0 then just waits for that.
std::uint64_t AdvanceBy(std::uint32_t ms)
{
    VirtualClock& clock = TheClock();
    if (!headless_workers::AnyLive()) {
        std::lock_guard<std::mutex> guard(clock.lock);
        return AdvanceLocked(clock, ms);
    }
    headless_workers::Quiet();
    std::uint64_t now = 0;
    for (std::uint32_t step = 0; step < ms; ++step) {
        {
            std::lock_guard<std::mutex> guard(clock.lock);
            now = AdvanceLocked(clock, 1);
        }
        headless_workers::Quiet();
    }
    if (ms == 0) {
        std::lock_guard<std::mutex> guard(clock.lock);
        now = clock.elapsed;
    }
    return now;
}

std::uint32_t HeadlessTicks()
{
    VirtualClock& clock = TheClock();
    std::uint32_t step;
    std::uint32_t start;
    {
        std::lock_guard<std::mutex> guard(clock.lock);
        step = clock.holdNextRead ? 0 : clock.readStep;
        clock.holdNextRead = false;
        start = clock.startTicks;
        if (step == 0)
            return static_cast<std::uint32_t>(start + clock.elapsed);
    }
    return static_cast<std::uint32_t>(start + AdvanceBy(step));
}

void HeadlessSleep(std::uint32_t ms) { AdvanceBy(ms); }

bool HeadlessWait(const ClockWait& wait)
{
    std::unique_lock<std::mutex>& guard = *wait.guard;
    if (wait.ready(wait.context))
        return true;
    if (wait.timeoutMs == kWaitForever) {
        headless_workers::Block(wait);
        return true;
    }
    for (std::uint32_t left = wait.timeoutMs; left > 0; --left) {
        // The caller's lock is not held while time moves: listeners (the mixer) signal through it.
        guard.unlock();
        AdvanceBy(1);
        std::this_thread::yield();
        guard.lock();
        if (wait.ready(wait.context))
            return true;
    }
    return false;
}

// Time only moves in whole milliseconds here, so the wait ends one before the tick (no read is spent).
void HeadlessSleepUntil(std::uint32_t tick)
{
    VirtualClock& clock = TheClock();
    std::uint32_t now;
    {
        std::lock_guard<std::mutex> guard(clock.lock);
        now = static_cast<std::uint32_t>(clock.startTicks + clock.elapsed);
    }
    const auto left = static_cast<std::int32_t>(tick - now);
    if (left > 1)
        AdvanceBy(static_cast<std::uint32_t>(left - 1));
}

}  // namespace

extern const ClockDriver g_headlessClock = {"headless",        HeadlessTicks,         HeadlessSleep,
                                            HeadlessWait,      headless_workers::Starting, headless_workers::Begins,
                                            headless_workers::Ends, HeadlessSleepUntil};

namespace virtual_clock {

std::uint64_t Elapsed()
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    return clock.elapsed;
}

void Advance(std::uint32_t ms) { AdvanceBy(ms); }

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
    clock.holdNextRead = true;
}

void EndStep()
{
    VirtualClock& clock = TheClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.holdNextRead = true;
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
