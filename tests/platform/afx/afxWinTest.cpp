// The framework: message maps, window objects, default close and destroy, the idle loop and exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/afx/afxWin.h"
#include "platform/backend/headless/headlessControl.h"
#include "platform/win32/stockObjects.h"
#include "platform/win32/window.h"

namespace {

std::vector<std::string> g_log;

class LoggingWnd : public CWnd {
public:
    bool refuseCreate = false;
    ~LoggingWnd() override { g_log.push_back("~LoggingWnd"); }

protected:
    int OnCreate(CREATESTRUCTA* create)
    {
        g_log.push_back(std::string("create ") + create->lpszName);
        return refuseCreate ? -1 : CWnd::OnCreate(create);
    }
    void OnDestroy()
    {
        CWnd::OnDestroy();
        g_log.push_back("destroy");
    }
    BOOL OnEraseBkgnd(CDC*)
    {
        g_log.push_back("erase");
        return TRUE;
    }
    void OnAbout() { g_log.push_back("about"); }
    void PostNcDestroy() override { g_log.push_back("after"); }

    DECLARE_MESSAGE_MAP()
};

constexpr UINT ID_TEST_ABOUT = 0x1234;

BEGIN_MESSAGE_MAP(LoggingWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_COMMAND(ID_TEST_ABOUT, OnAbout)
END_MESSAGE_MAP()

LPCSTR ShowClass()
{
    return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                               static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), nullptr);
}

class IdleApp : public CWinApp {
public:
    int idleCalls = 0;
    int stopAfter = 3;       // idle calls before the window is closed
    bool postBeforeClose = true;
    LoggingWnd* wnd = nullptr;
    std::vector<std::string> order;

    BOOL InitInstance() override
    {
        wnd = new LoggingWnd;
        if (!wnd->CreateEx(0, ShowClass(), "idle", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr))
            return FALSE;
        m_pMainWnd = wnd;
        return TRUE;
    }
    BOOL OnIdle(LONG) override
    {
        order.push_back("idle");
        if (++idleCalls == stopAfter) {
            if (postBeforeClose)
                m_pMainWnd->PostMessage(WM_COMMAND, ID_TEST_ABOUT);
            m_pMainWnd->PostMessage(WM_CLOSE);
        }
        return TRUE;
    }
    int ExitInstance() override
    {
        delete wnd;
        wnd = nullptr;
        return CWinApp::ExitInstance();
    }
};

class AfxWinTest : public testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override { fennic::backend::headless::DropInjectedWindowEvents(); }
};

TEST_F(AfxWinTest, MapHandlersRunAndTheRestGetsDefaultHandling)
{
    LoggingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, ShowClass(), "mapped", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr)) << LastWindowError();
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "create mapped");

    EXPECT_EQ(wnd.SendMessage(WM_ERASEBKGND), 1);
    wnd.SendMessage(WM_COMMAND, ID_TEST_ABOUT);
    EXPECT_EQ(g_log.back(), "about");

    HWND hWnd = wnd.m_hWnd;
    wnd.SendMessage(WM_CLOSE);  // not in the map: the default destroys
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_EQ(g_log[g_log.size() - 2], "destroy");
    EXPECT_EQ(g_log.back(), "after");
}

TEST_F(AfxWinTest, ACreateHandlerCanRefuseTheWindow)
{
    LoggingWnd wnd;
    wnd.refuseCreate = true;
    EXPECT_FALSE(wnd.CreateEx(0, ShowClass(), "no", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST_F(AfxWinTest, PopUpAndOverlappedWindowsHaveTheShowsGeometry)
{
    struct Case {
        DWORD style;
        bool wholeClient;
    };
    for (Case c : {Case{WS_POPUP | WS_VISIBLE, true}, Case{WS_OVERLAPPEDWINDOW, false}}) {
        LoggingWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, ShowClass(), "geometry", c.style, 0, 0, 640, 480, nullptr, nullptr));
        RECT outer;
        ASSERT_TRUE(GetWindowRect(wnd.m_hWnd, &outer));
        EXPECT_EQ(outer.right - outer.left, 640);
        EXPECT_EQ(outer.bottom - outer.top, 480);
        RECT client;
        wnd.GetClientRect(&client);
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        if (c.wholeClient) {
            EXPECT_EQ(client.right, 640);
            EXPECT_EQ(client.bottom, 480);
        } else {
            EXPECT_LT(client.right, 640);
            EXPECT_LT(client.bottom, 480);
            EXPECT_GT(client.right, 0);
        }
        POINT origin = {0, 0};
        wnd.ClientToScreen(&origin);
        EXPECT_GE(origin.x, outer.left);
        EXPECT_GE(origin.y, outer.top);
        EXPECT_EQ(c.wholeClient, origin.x == 0 && origin.y == 0);
    }
}

TEST_F(AfxWinTest, TheFirstUpdateErasesTheBackground)
{
    LoggingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, ShowClass(), "paint", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr));
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    wnd.UpdateWindow();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "erase"), 1);
}

TEST_F(AfxWinTest, TheLoopIdlesHandlesWaitingMessagesFirstAndEndsWithTheMainWindow)
{
    IdleApp app;
    char name[] = "idle";
    char* argv[] = {name};
    EXPECT_EQ(AfxWinMain(1, argv), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.idleCalls, 3);  // quit was posted when the window went; no idle call after that
    // The command and the close waited in the queue and were handled before any further idle call.
    auto about = std::find(g_log.begin(), g_log.end(), "about");
    auto destroyed = std::find(g_log.begin(), g_log.end(), "destroy");
    EXPECT_NE(about, g_log.end());
    EXPECT_LT(about, destroyed);
    EXPECT_EQ(g_log.back(), "~LoggingWnd");
}

TEST_F(AfxWinTest, AClosedMainWindowFromTheSystemEndsTheLoopWithZero)
{
    class SystemCloseApp : public IdleApp {
    public:
        BOOL OnIdle(LONG) override
        {
            if (++idleCalls == 2)
                fennic::backend::headless::InjectWindowEvent(m_pMainWnd->m_hWnd->backend,
                                                             fennic::backend::WindowEventType::CloseRequested);
            return TRUE;
        }
    } app;
    char name[] = "close";
    char* argv[] = {name};
    EXPECT_EQ(AfxWinMain(1, argv), 0);
    EXPECT_EQ(app.idleCalls, 2);
}

TEST_F(AfxWinTest, AFailedStartEndsWithANonZeroCodeAfterExitInstance)
{
    class FailingApp : public CWinApp {
    public:
        bool exited = false;
        BOOL InitInstance() override { return FALSE; }
        int ExitInstance() override
        {
            exited = true;
            return CWinApp::ExitInstance();
        }
    } app;
    char name[] = "fail";
    char* argv[] = {name};
    EXPECT_NE(AfxWinMain(1, argv), 0);
    EXPECT_TRUE(app.exited);
}

TEST_F(AfxWinTest, TheStandardCommandLine)
{
    struct Case {
        std::vector<std::string> arguments;
        int command;
        std::string fileName;
        BOOL processed;
    };
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, "", TRUE},
        {{"/Embedding"}, CCommandLineInfo::FileNew, "", TRUE},
        {{"picture.doc"}, CCommandLineInfo::FileOpen, "picture.doc", FALSE},
        {{"-p", "picture.doc"}, CCommandLineInfo::FilePrint, "picture.doc", FALSE},
    };
    for (const Case& c : cases) {
        CWinApp app;
        app.m_arguments = c.arguments;
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.fileName);
        EXPECT_EQ(app.ProcessShellCommand(info), c.processed);
    }
}

TEST_F(AfxWinTest, TheRecentFileListKeepsItsFourNewest)
{
    CWinApp app;
    EXPECT_TRUE(app.Enable3dControls());
    app.LoadStdProfileSettings(4);
    EXPECT_EQ(app.GetRecentFileCapacity(), 4u);
    EXPECT_TRUE(app.RecentFiles().empty());
    for (const char* name : {"a", "b", "c", "d", "e", "c"})
        app.AddToRecentFileList(name);
    EXPECT_EQ(app.RecentFiles(), (std::vector<std::string>{"c", "e", "d", "b"}));
}

}  // namespace
