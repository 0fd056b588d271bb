// Workers and the virtual clock: time waits for every worker that has been woken to go back to waiting.
#include "platform/backend/headless/headlessWorkers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace fennic::backend::headless_workers {
namespace {

struct Gate {
    std::mutex lock;  // may be taken while a waiter's own lock is held, never the other way round
    std::condition_variable changed;
    int live = 0;  // started and not ended
    int busy = 0;  // started and not inside a wait
    std::vector<const ClockWait*> blocked;
};

Gate& TheGate()
{
    static Gate* gate = new Gate;  // workers may end after static destruction has begun
    return *gate;
}

thread_local bool t_worker = false;

bool ReadyNow(const ClockWait& wait, bool* contended)
{
    std::mutex* mutex = wait.guard->mutex();
    if (!mutex->try_lock()) {
        *contended = true;  // its owner is about to change what ready() looks at, or to leave the wait
        return false;
    }
    const bool ready = wait.ready(wait.context);
    mutex->unlock();
    return ready;
}

}  // namespace

void Starting()
{
    Gate& gate = TheGate();
    std::lock_guard<std::mutex> guard(gate.lock);
    ++gate.live;
    ++gate.busy;
}

void Begins() { t_worker = true; }

void Ends()
{
    Gate& gate = TheGate();
    std::lock_guard<std::mutex> guard(gate.lock);
    --gate.live;
    --gate.busy;
    gate.changed.notify_all();
}

bool AnyLive()
{
    Gate& gate = TheGate();
    std::lock_guard<std::mutex> guard(gate.lock);
    return gate.live > 0;
}

void Quiet()
{
    Gate& gate = TheGate();
    std::unique_lock<std::mutex> guard(gate.lock);
    const int self = t_worker ? 1 : 0;
    for (;;) {
        if (gate.busy - self > 0) {
            gate.changed.wait(guard);
            continue;
        }
        bool contended = false;
        bool ready = false;
        for (const ClockWait* wait : gate.blocked) {
            ready = ReadyNow(*wait, &contended);
            if (ready || contended)
                break;
        }
        if (!ready && !contended)
            return;
        // A waiter that can return leaves the list (and is busy) as soon as it runs; one that was
        // ready only for a moment (another took its event) is looked at again shortly.
        gate.changed.wait_for(guard, std::chrono::microseconds(contended ? 50 : 500));
    }
}

void Block(const ClockWait& wait)
{
    auto ready = [&wait] { return wait.ready(wait.context); };
    if (!t_worker) {
        wait.changed->wait(*wait.guard, ready);
        return;
    }
    Gate& gate = TheGate();
    {
        std::lock_guard<std::mutex> guard(gate.lock);
        gate.blocked.push_back(&wait);
        --gate.busy;
        gate.changed.notify_all();
    }
    wait.changed->wait(*wait.guard, ready);
    std::lock_guard<std::mutex> guard(gate.lock);
    gate.blocked.erase(std::find(gate.blocked.begin(), gate.blocked.end(), &wait));
    ++gate.busy;
    gate.changed.notify_all();
}

}  // namespace fennic::backend::headless_workers
