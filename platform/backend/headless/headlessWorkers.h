// The virtual clock's hold on time while worker threads are at work.
#pragma once

#include "platform/backend/clock.h"

namespace fennic::backend::headless_workers {

void Starting();
void Begins();
void Ends();

// True while any worker lives: time then moves in steps of 1 ms, each after Quiet().
bool AnyLive();
// Returns once every worker but the calling one is inside a wait that cannot return yet, or has ended.
void Quiet();

// A wait without a limit, in place of changed->wait(guard, ready); a worker is not at work meanwhile.
void Block(const ClockWait& wait);

}  // namespace fennic::backend::headless_workers
