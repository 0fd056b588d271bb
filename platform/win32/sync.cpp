// Events, threads and critical sections over the standard library, with waits that fail cleanly on close.
#include "platform/win32/sync.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/backend/clock.h"
#include "platform/win32/debugCheck.h"

namespace {

struct SyncObject {
    bool isThread = false;
    bool manualReset = false;
    bool signaled = false;
    bool closed = false;
    DWORD exitCode = STILL_ACTIVE;
};

// One lock and one condition for every object keeps waits on several handles simple and race-free;
// the objects are few and the calls rare.
struct SyncTable {
    std::mutex lock;
    std::condition_variable changed;
    std::unordered_map<std::uintptr_t, std::shared_ptr<SyncObject>> objects;
    std::uintptr_t nextId = 0x10000;
};

SyncTable& Table()
{
    // Never destroyed: detached threads may still finish after static destruction has begun.
    static SyncTable* table = new SyncTable;
    return *table;
}

HANDLE AddObject(SyncTable& table, std::shared_ptr<SyncObject> object)
{
    std::uintptr_t id = table.nextId;
    table.nextId += 4;
    table.objects.emplace(id, std::move(object));
    return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<SyncObject> FindLocked(SyncTable& table, HANDLE handle)
{
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

}  // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
    auto event = std::make_shared<SyncObject>();
    event->manualReset = manualReset != FALSE;
    event->signaled = initialState != FALSE;
    SyncTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return AddObject(table, std::move(event));
}

BOOL SetEvent(HANDLE handle)
{
    SyncTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    std::shared_ptr<SyncObject> event = FindLocked(table, handle);
    if (!event || event->isThread)
        return FALSE;
    event->signaled = true;
    table.changed.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    SyncTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    std::shared_ptr<SyncObject> event = FindLocked(table, handle);
    if (!event || event->isThread)
        return FALSE;
    event->signaled = false;
    return TRUE;
}

namespace {

// What a wait looks at: the objects, and which of them let it go.
struct WaitState {
    DWORD count;
    std::shared_ptr<SyncObject>* objects;
    bool waitAll;
    bool closed = false;
    DWORD ready = 0;
};

bool WaitReady(void* context)
{
    WaitState& state = *static_cast<WaitState*>(context);
    state.ready = state.count;
    bool all = true;
    for (DWORD i = 0; i < state.count; ++i) {
        if (state.objects[i]->closed) {
            state.closed = true;
            return true;
        }
        if (state.objects[i]->signaled) {
            if (state.ready == state.count)
                state.ready = i;
        } else {
            all = false;
        }
    }
    return state.waitAll ? all : state.ready < state.count;
}

}  // namespace

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles)
        return WAIT_FAILED;
    SyncTable& table = Table();
    std::shared_ptr<SyncObject> objects[MAXIMUM_WAIT_OBJECTS];
    std::unique_lock<std::mutex> guard(table.lock);
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = FindLocked(table, handles[i]);
        if (!objects[i])
            return WAIT_FAILED;
    }
    WaitState state{count, objects, waitAll != FALSE};
    static_assert(INFINITE == fennic::backend::kWaitForever);
    if (!fennic::backend::ClockWaitFor({&guard, &table.changed, WaitReady, &state, milliseconds}))
        return WAIT_TIMEOUT;
    if (state.closed)
        return WAIT_FAILED;
    for (DWORD i = 0; i < count; ++i) {
        bool taken = state.waitAll || i == state.ready;
        if (taken && !objects[i]->isThread && !objects[i]->manualReset)
            objects[i]->signaled = false;
    }
    return WAIT_OBJECT_0 + (state.waitAll ? 0 : state.ready);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

BOOL CloseHandle(HANDLE handle)
{
    SyncTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end())
        return FALSE;
    found->second->closed = true;
    table.objects.erase(found);
    table.changed.notify_all();
    return TRUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (!start || (creationFlags & CREATE_SUSPENDED) || !ThreadsAvailable())
        return nullptr;
    auto thread = std::make_shared<SyncObject>();
    thread->isThread = true;
    DWORD id = g_nextThreadId.fetch_add(1);
    SyncTable& table = Table();
    HANDLE handle;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        handle = AddObject(table, thread);
    }
    const fennic::backend::ClockDriver* clock = &fennic::backend::Clock();
    clock->workerStarting();
    try {
        std::thread([thread, start, parameter, id, clock] {
            clock->workerBegins();
            t_threadId = id;
            DWORD code = start(parameter);
            {
                SyncTable& table = Table();
                std::lock_guard<std::mutex> guard(table.lock);
                thread->exitCode = code;
                thread->signaled = true;
                table.changed.notify_all();
            }
            clock->workerEnds();
        }).detach();
    } catch (const std::system_error&) {
        clock->workerEnds();
        CloseHandle(handle);
        return nullptr;
    }
    if (threadId)
        *threadId = id;
    return handle;
}

bool ThreadsAvailable()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;  // std::thread would abort there, not fail
#else
    return true;
#endif
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    SyncTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    std::shared_ptr<SyncObject> thread = FindLocked(table, handle);
    if (!thread || !thread->isThread || !exitCode)
        return FALSE;
    *exitCode = thread->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    if (t_threadId == 0)
        t_threadId = g_nextThreadId.fetch_add(1);
    return t_threadId;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    ASSERT(section != nullptr);
    section->lock = new std::recursive_mutex;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    ASSERT(section != nullptr && section->lock != nullptr);
    static_cast<std::recursive_mutex*>(section->lock)->lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    ASSERT(section != nullptr && section->lock != nullptr);
    return static_cast<std::recursive_mutex*>(section->lock)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    ASSERT(section != nullptr && section->lock != nullptr);
    static_cast<std::recursive_mutex*>(section->lock)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    ASSERT(section != nullptr);
    delete static_cast<std::recursive_mutex*>(section->lock);
    section->lock = nullptr;
}

void SleepUntilTick(DWORD dwTick) { fennic::backend::ClockSleepUntil(dwTick); }

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        fennic::backend::ClockSleep(milliseconds);
}
