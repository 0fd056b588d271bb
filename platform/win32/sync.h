// Threads, events, waits, critical sections and Sleep of the Win32 stand-in.
#pragma once

#include "platform/win32/winTypes.h"

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_ABANDONED_0 = 0x00000080u;
constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 0x00000103u;
constexpr DWORD CREATE_SUSPENDED = 0x00000004u;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

// Events. Handles are never reused, so a closed handle stays invalid for good; calls on it fail.
// The name is accepted and ignored: every event is unnamed here.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Waits for an event or a thread. A handle closed while a thread waits on it makes that wait return
// WAIT_FAILED. The backend's clock does the waiting: headless, a finite timeout lets virtual time pass,
// 1 ms at a time, so that the mixer runs on during the wait; INFINITE waits for another thread.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Drops the handle. The thread behind a thread handle runs on.
BOOL CloseHandle(HANDLE handle);

// Threads run at once (CREATE_SUSPENDED is refused) and are detached; their handle is signalled when
// the procedure returns, and GetExitCodeThread then gives its result.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Not of the Win32 set: false where the process can have no second thread (a web page without
// pthreads), so that CreateThread always fails and callers do the work on their own thread instead.
bool ThreadsAvailable();
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();

// A recursive lock, as the platform's are.
struct CRITICAL_SECTION {
    void* lock = nullptr;  // owned by Initialize/Delete
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Real milliseconds on SDL; virtual time headless.
void Sleep(DWORD milliseconds);
// Not of the Win32 set: sleeps until just before GetTickCount reaches dwTick (a fraction of a millisecond
// on SDL, one virtual millisecond headless), so that the rest can be spun on the tick count.
void SleepUntilTick(DWORD dwTick);
