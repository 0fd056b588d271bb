// A data race planted on purpose: two threads of the platform layer bump one counter without a lock.
// Built only for ThreadSanitizer, whose report must fail this run despite the suppressions in use.
#include <atomic>
#include <cstdio>

#include "platform/win32/sync.h"

namespace {

int g_counter = 0;  // shared and unguarded: the race
// Both threads start bumping together; relaxed, so it orders nothing and hides nothing.
std::atomic<int> g_started{0};

DWORD Bump(LPVOID)
{
    g_started.fetch_add(1, std::memory_order_relaxed);
    while (g_started.load(std::memory_order_relaxed) < 2) {
    }
    for (int i = 0; i < 100000; ++i)
        ++g_counter;
    return 0;
}

}  // namespace

int main()
{
    HANDLE threads[2] = {CreateThread(nullptr, 0, Bump, nullptr, 0, nullptr),
                         CreateThread(nullptr, 0, Bump, nullptr, 0, nullptr)};
    if (!threads[0] || !threads[1])
        return 2;
    WaitForMultipleObjects(2, threads, TRUE, INFINITE);
    CloseHandle(threads[0]);
    CloseHandle(threads[1]);
    std::printf("counted %d\n", g_counter);
    return 0;
}
