// The page's clock: performance.now() in milliseconds; the page's waits hand its thread back to the browser.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "platform/backend/clock.h"

namespace fennic::backend {
namespace {

std::uint32_t Ticks() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now())); }

// The page's one thread may not block: a wait returns to the browser (through ASYNCIFY) and comes
// back when its timer fires, so the page's events, sound and painting run meanwhile.
// A worker thread (pages with threads only) may block as on any machine.
void Sleep(std::uint32_t ms)
{
    if (emscripten_is_main_runtime_thread())
        emscripten_sleep(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SleepUntil(std::uint32_t tick)
{
    if (!emscripten_is_main_runtime_thread()) {
        const std::int32_t left = static_cast<std::int32_t>(tick - Ticks());
        if (left > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(left - 1));
        return;
    }
    // Wake 4 ms early: a page's timers fire a few milliseconds late, and a late step slows the show.
    // The caller spins through the rest.
    const double left = static_cast<double>(static_cast<std::int32_t>(tick - Ticks())) -
                        (emscripten_get_now() - std::floor(emscripten_get_now()));
    if (left > 4.0)
        emscripten_sleep(static_cast<unsigned>(left - 4.0));
}

bool Wait(const ClockWait& wait)
{
    // Only what runs while this thread sleeps (the page's callbacks) can make ready() hold.
    if (wait.ready(wait.context))
        return true;
    if (!emscripten_is_main_runtime_thread()) {
        const auto ready = [&wait] { return wait.ready(wait.context); };
        if (wait.timeoutMs == kWaitForever) {
            wait.changed->wait(*wait.guard, ready);
            return true;
        }
        return wait.changed->wait_for(*wait.guard, std::chrono::milliseconds(wait.timeoutMs), ready);
    }
    const std::uint32_t start = Ticks();
    for (;;) {
        const std::uint32_t spent = Ticks() - start;
        if (wait.timeoutMs != kWaitForever && spent >= wait.timeoutMs)
            return false;
        std::uint32_t nap = wait.timeoutMs == kWaitForever ? 10 : wait.timeoutMs - spent;
        if (nap > 10)
            nap = 10;
        wait.guard->unlock();
        emscripten_sleep(nap);
        wait.guard->lock();
        if (wait.ready(wait.context))
            return true;
    }
}

void NoWorkers() {}

}  // namespace

extern const ClockDriver g_webClock = {"web", Ticks, Sleep, Wait, NoWorkers, NoWorkers, NoWorkers, SleepUntil};

}  // namespace fennic::backend
