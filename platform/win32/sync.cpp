// Events, threads and critical sections over the standard library, with waits that fail cleanly on close.
#include "platform/win32/sync.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/afx/afxDebug.h"
#include "platform/backend/backend.h"
#include "platform/backend/clock.h"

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
    const bool virtualTime = fennic::backend::Current() == fennic::backend::Kind::Headless;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    DWORD virtualLeft = milliseconds;
    for (;;) {
        DWORD ready = count;
        bool all = true;
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->closed)
                return WAIT_FAILED;
            if (objects[i]->signaled) {
                if (ready == count)
                    ready = i;
            } else {
                all = false;
            }
        }
        if (waitAll ? all : ready < count) {
            for (DWORD i = 0; i < count; ++i) {
                bool taken = waitAll || i == ready;
                if (taken && !objects[i]->isThread && !objects[i]->manualReset)
                    objects[i]->signaled = false;
            }
            return WAIT_OBJECT_0 + (waitAll ? 0 : ready);
        }
        if (milliseconds == 0)
            return WAIT_TIMEOUT;
        if (milliseconds == INFINITE) {
            table.changed.wait(guard);
        } else if (virtualTime) {
            if (virtualLeft == 0)
                return WAIT_TIMEOUT;
            --virtualLeft;
            // The lock is not held while time moves: the mixer signals events from the clock's listeners.
            guard.unlock();
            fennic::backend::virtual_clock::Advance(1);
            std::this_thread::yield();
            guard.lock();
        } else if (table.changed.wait_until(guard, deadline) == std::cv_status::timeout) {
            milliseconds = 0;  // one last look, then time out
        }
    }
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
    if (!start || (creationFlags & CREATE_SUSPENDED))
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
    try {
        std::thread([thread, start, parameter, id] {
            t_threadId = id;
            DWORD code = start(parameter);
            SyncTable& table = Table();
            std::lock_guard<std::mutex> guard(table.lock);
            thread->exitCode = code;
            thread->signaled = true;
            table.changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        CloseHandle(handle);
        return nullptr;
    }
    if (threadId)
        *threadId = id;
    return handle;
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
