// Events, waits, threads and critical sections, and the framework's string.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/afx/afxString.h"
#include "platform/backend/headless/headlessClock.h"
#include "platform/win32/sync.h"

namespace fennic::test {
namespace {

TEST(Events, AutoResetWakesOneWaitAndManualResetStaysSignalled)
{
    HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, automatic);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(automatic, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(automatic, 0));
    SetEvent(manual);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual, 0));
    ResetEvent(manual);
    HANDLE both[] = {automatic, manual};
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, both, FALSE, 0));
    SetEvent(manual);
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, both, FALSE, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, both, TRUE, 0));
    SetEvent(automatic);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, both, TRUE, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(automatic, 0)) << "taken by the wait for all";
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_FALSE(CloseHandle(automatic));
    EXPECT_FALSE(SetEvent(automatic));
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(automatic, 0));
    CloseHandle(manual);
}

TEST(Events, ATimedWaitLetsVirtualTimePass)
{
    backend::virtual_clock::Reset();
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 250));
    EXPECT_EQ(250u, backend::virtual_clock::Elapsed());
    Sleep(40);
    EXPECT_EQ(290u, backend::virtual_clock::Elapsed());
    CloseHandle(event);
    backend::virtual_clock::Reset();
}

DWORD WaitForever(LPVOID parameter)
{
    HANDLE* events = static_cast<HANDLE*>(parameter);
    return WaitForMultipleObjects(2, events, FALSE, INFINITE);
}

TEST(Events, ClosingAnEventWhileAThreadWaitsMakesTheWaitFail)
{
    HANDLE events[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, WaitForever, events, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    CloseHandle(events[1]);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    // Either the wait began before the close and failed, or it began after and found no handle.
    EXPECT_EQ(WAIT_FAILED, code);
    CloseHandle(events[0]);
    CloseHandle(thread);
}

DWORD SignalAndReturn(LPVOID parameter)
{
    SetEvent(static_cast<HANDLE>(parameter));
    return 7;
}

TEST(Threads, AThreadHandleIsSignalledWithTheExitCode)
{
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, SignalAndReturn, started, 0, nullptr);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started, 0));
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(7u, code);
    EXPECT_EQ(nullptr, CreateThread(nullptr, 0, SignalAndReturn, started, CREATE_SUSPENDED, nullptr));
    CloseHandle(thread);
    CloseHandle(started);
}

struct Counter {
    CRITICAL_SECTION lock;
    long value = 0;
};

DWORD CountUp(LPVOID parameter)
{
    auto* counter = static_cast<Counter*>(parameter);
    for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&counter->lock);
        EnterCriticalSection(&counter->lock);
        ++counter->value;
        LeaveCriticalSection(&counter->lock);
        LeaveCriticalSection(&counter->lock);
    }
    return 0;
}

TEST(CriticalSections, AreRecursiveAndExclusive)
{
    Counter counter;
    InitializeCriticalSection(&counter.lock);
    HANDLE threads[] = {CreateThread(nullptr, 0, CountUp, &counter, 0, nullptr),
                        CreateThread(nullptr, 0, CountUp, &counter, 0, nullptr)};
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, threads, TRUE, INFINITE));
    EXPECT_EQ(20000, counter.value);
    CloseHandle(threads[0]);
    CloseHandle(threads[1]);
    DeleteCriticalSection(&counter.lock);
}

TEST(CString, HoldsComparesAndFormatsBytes)
{
    CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    CString fromNull(static_cast<LPCSTR>(nullptr));
    EXPECT_EQ(0, fromNull.GetLength());
    CString name("bgm.wav");
    EXPECT_EQ(7, name.GetLength());
    EXPECT_STREQ("bgm.wav", static_cast<LPCSTR>(name));
    EXPECT_TRUE(name == "bgm.wav");
    EXPECT_TRUE(name != CString("BGM.WAV"));
    EXPECT_EQ(0, name.CompareNoCase("BGM.WAV"));
    CString copy = name;
    copy += ".bak";
    EXPECT_EQ(CString("bgm.wav.bak"), copy);
    EXPECT_EQ(CString("bgm"), name.Left(3));
    EXPECT_EQ(CString("wav"), name.Right(3));
    EXPECT_EQ(CString("wav"), name.Mid(4, 99));
    EXPECT_EQ(3, name.Find('.'));
    CString formatted;
    formatted.Format("s%02d.pcx", 7);
    EXPECT_EQ(CString("s07.pcx"), formatted);
    formatted.Format("%s", std::string(2000, 'x').c_str());
    EXPECT_EQ(2000, formatted.GetLength());
    formatted.Empty();
    EXPECT_TRUE(formatted.IsEmpty());
    EXPECT_EQ(CString("ab"), CString("abc", 2));
}

}  // namespace
}  // namespace fennic::test
