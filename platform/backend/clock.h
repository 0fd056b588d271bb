// Time for the stand-ins: each backend's clock behind one table of functions.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace fennic::backend {

// A wait for a condition that other threads make true, with a time limit. The waiter owns the lock
// and the condition variable; whoever changes what ready looks at does so under lock and then
// notifies changed.
struct ClockWait {
    std::unique_lock<std::mutex>* guard;  // locked on entry, locked again on return
    std::condition_variable* changed;
    bool (*ready)(void* context);  // asked with the lock held
    void* context;
    std::uint32_t timeoutMs;  // kWaitForever: no limit
};

constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;

// One backend's clock, behind a table of functions.
struct ClockDriver {
    const char* name;
    std::uint32_t (*ticks)();          // milliseconds in 32 bits, wrapping
    void (*sleep)(std::uint32_t ms);   // waits, or lets virtual time pass
    // Returns true as soon as ready() holds, false once timeoutMs have passed on this clock without
    // it. ready() is asked on entry (a timeout of 0 asks only then) and again after every notify and
    // every step of time. The lock is released while blocked and while time moves, never while ready()
    // is asked, so ready() sees a consistent state and the caller may act on it before unlocking.
    //
    // Real clock: the wait blocks on changed until ready() holds or the real deadline passes.
    // Virtual clock: a limited wait is what moves time: the waiting thread advances virtual time by
    // 1 ms at a time (its listeners run on this thread, without the caller's lock) until ready() holds
    // or the limit is spent, so the mixer runs on during the wait. A wait without a limit does not
    // move time; it blocks until another thread makes ready() hold.
    //
    // Every blocking wait of the stand-ins goes through here, so the clock sees each thread enter
    // and leave its waits. A thread that returns true has been woken and is at work until its next
    // wait (or its end); the virtual clock may come to hold time back, where time moves, until such
    // a worker waits again, so that work signalled at one moment is done at that moment. With nobody
    // woken nothing is held back. Callers must therefore not wait for other threads by any other
    // means while time has to move, a thread must not move time while holding a lock that a woken
    // worker needs to finish, and listeners must not wait.
    bool (*wait)(const ClockWait& wait);

    // The threads the stand-ins start tell the clock of their lives: workerStarting on the creating
    // thread before the new one runs (also to take it back when the start fails, with workerEnds),
    // workerBegins first thing on the new thread, workerEnds as its last step. The virtual clock
    // holds time back while a worker is at work: from its start, and from the moment its wait can
    // return, until it waits again or ends. Time then moves 1 ms at a time while workers live, so
    // that what a worker was woken for at one moment is done at that moment. A worker that moves
    // time itself is not waited for.
    void (*workerStarting)();
    void (*workerBegins)();
    void (*workerEnds)();
    void (*sleepUntil)(std::uint32_t tick);  // see ClockSleepUntil
};

const ClockDriver& Clock();  // the driver of the backend in use (backend.h)

inline std::uint32_t ClockTicks() { return Clock().ticks(); }
inline void ClockSleep(std::uint32_t ms) { Clock().sleep(ms); }
inline bool ClockWaitFor(const ClockWait& wait) { return Clock().wait(wait); }
// Waits until just before the tick count reaches tick (wrapping; at once when it is there or past), so
// that a caller spinning on the count from then on sees the tick within a fraction of a millisecond. On
// the real clock it wakes at that moment less kSleepUntilEarlyUs; on the virtual one a millisecond early.
inline void ClockSleepUntil(std::uint32_t tick) { Clock().sleepUntil(tick); }
constexpr std::uint32_t kSleepUntilEarlyUs = 200;

}  // namespace fennic::backend
