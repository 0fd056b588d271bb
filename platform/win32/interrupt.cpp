// The interrupt request: the signal handler only sets a flag, the program reads it when it can act.
#include "platform/win32/interrupt.h"

#include <signal.h>

#include <atomic>

namespace fennic::win32 {
namespace {

std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void NoteInterrupt(int) { g_requested.store(true); }

}  // namespace

void CatchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested() { return g_requested.load(); }

}  // namespace fennic::win32
