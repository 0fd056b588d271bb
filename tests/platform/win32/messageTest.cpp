// The message queue, window procedures, default handling and machine events turned into messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/headlessControl.h"
#include "platform/win32/input.h"
#include "platform/win32/message.h"
#include "platform/win32/window.h"

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
};

std::vector<Seen> g_seen;
bool g_answerCreateWithFailure = false;

LRESULT RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back({message, wParam});
    if (message == WM_CREATE && g_answerCreateWithFailure)
        return -1;
    if (message == WM_USER)
        return static_cast<LRESULT>(wParam * 2);
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

class MessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        fennic::win32::ResetMessageState();
        g_seen.clear();
        g_answerCreateWithFailure = false;
        WNDCLASSA wndClass = {};
        wndClass.lpfnWndProc = RecordingProc;
        wndClass.lpszClassName = "recording";
        ASSERT_NE(RegisterClassA(&wndClass), 0);
    }
    void TearDown() override
    {
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        fennic::backend::headless::DropInjectedWindowEvents();
        fennic::win32::ResetMessageState();
    }

    HWND Make()
    {
        m_hWnd = CreateClassWindowA(0, "recording", "test", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                    nullptr);
        return m_hWnd;
    }

    bool SawMessage(UINT message) const
    {
        for (const Seen& seen : g_seen) {
            if (seen.message == message)
                return true;
        }
        return false;
    }

    HWND m_hWnd = nullptr;
};

TEST_F(MessageTest, ClassesAreRegisteredOnceAndWindowsNeedOne)
{
    WNDCLASSA again = {};
    again.lpfnWndProc = RecordingProc;
    again.lpszClassName = "recording";
    EXPECT_EQ(RegisterClassA(&again), 0);
    EXPECT_EQ(CreateClassWindowA(0, "unknown", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(MessageTest, CreationSendsCreateAndMinusOneUndoesIt)
{
    ASSERT_NE(Make(), nullptr);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.front().message, WM_CREATE);

    g_seen.clear();
    g_answerCreateWithFailure = true;
    HWND refused =
        CreateClassWindowA(0, "recording", "no", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_TRUE(SawMessage(WM_DESTROY));
}

TEST_F(MessageTest, SendReturnsTheAnswerAtOncePostWaitsInTheQueue)
{
    ASSERT_NE(Make(), nullptr);
    g_seen.clear();
    EXPECT_EQ(SendMessageA(m_hWnd, WM_USER, 21, 0), 42);
    ASSERT_EQ(g_seen.size(), 1u);

    EXPECT_TRUE(PostMessageA(m_hWnd, WM_USER, 1, 0));
    EXPECT_TRUE(PostMessageA(m_hWnd, WM_USER + 1, 2, 0));
    EXPECT_EQ(g_seen.size(), 1u);  // nothing handled until dispatched

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));  // filter skips the first
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(DispatchMessageA(&msg), 2);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageTest, QuitComesOutOnlyAfterEveryOtherMessage)
{
    ASSERT_NE(Make(), nullptr);
    PostQuitMessage(7);
    PostMessageA(m_hWnd, WM_USER, 1, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // taken once
}

TEST_F(MessageTest, CloseDestroysTheWindowThroughDefaultHandling)
{
    ASSERT_NE(Make(), nullptr);
    PostMessageA(m_hWnd, WM_USER, 1, 0);
    g_seen.clear();
    EXPECT_EQ(SendMessageA(m_hWnd, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(m_hWnd));
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].message, WM_CLOSE);
    EXPECT_EQ(g_seen[1].message, WM_DESTROY);
    EXPECT_EQ(g_seen[2].message, WM_NCDESTROY);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));  // its queued message went with it
    EXPECT_FALSE(DestroyWindow(m_hWnd));
    EXPECT_EQ(SendMessageA(m_hWnd, WM_USER, 1, 0), 0);
    EXPECT_FALSE(PostMessageA(m_hWnd, WM_USER, 1, 0));
}

TEST_F(MessageTest, EraseBackgroundCountsAsDoneByDefault)
{
    ASSERT_NE(Make(), nullptr);
    EXPECT_NE(SendMessageA(m_hWnd, WM_ERASEBKGND, 0, 0), 0);
}

TEST_F(MessageTest, AMachineCloseRequestBecomesOneCloseMessage)
{
    ASSERT_NE(Make(), nullptr);
    using fennic::backend::WindowEventType;
    // The window manager and the key may both ask; one close is queued.
    fennic::backend::headless::InjectWindowEvent(m_hWnd->backend, WindowEventType::CloseRequested);
    fennic::backend::headless::InjectWindowEvent(m_hWnd->backend, WindowEventType::CloseRequested);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, m_hWnd);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(m_hWnd));
}

TEST_F(MessageTest, AltF4ClosesLikeTheSystemMenu)
{
    ASSERT_NE(Make(), nullptr);
    using fennic::backend::WindowEventType;
    fennic::backend::headless::InjectWindowEvent(m_hWnd->backend, WindowEventType::KeyDown, VK_MENU);
    fennic::backend::headless::InjectWindowEvent(m_hWnd->backend, WindowEventType::KeyDown, VK_F4);
    MSG msg;
    while (IsWindow(m_hWnd) && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_FALSE(IsWindow(m_hWnd));
    EXPECT_TRUE(SawMessage(WM_SYSKEYDOWN));
    EXPECT_TRUE(SawMessage(WM_CLOSE));
}

TEST_F(MessageTest, PlainKeysAndFocusChangesArriveAsMessages)
{
    ASSERT_NE(Make(), nullptr);
    using fennic::backend::WindowEventType;
    fennic::backend::headless::InjectWindowEvent(m_hWnd->backend, WindowEventType::KeyDown, VK_F4);
    fennic::backend::headless::InjectWindowEvent(m_hWnd->backend, WindowEventType::FocusLost);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);  // F4 without Alt is only a key
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_F4));
    DispatchMessageA(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_ACTIVATEAPP);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(IsWindow(m_hWnd));
}

}  // namespace

namespace {

TEST_F(MessageTest, AKeyTappedBetweenTwoLooksStillCountsOnce)
{
    ASSERT_NE(Make(), nullptr);
    using fennic::backend::WindowEventType;
    fennic::backend::headless::InjectWindowEvent(m_hWnd->backend, WindowEventType::KeyDown, VK_ESCAPE);
    fennic::backend::headless::InjectWindowEvent(m_hWnd->backend, WindowEventType::KeyUp, VK_ESCAPE);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

}  // namespace
