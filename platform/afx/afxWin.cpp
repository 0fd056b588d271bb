// The application object, the message loop with idle calls, window objects and their message maps.
#include "platform/afx/afxWin.h"

#include <cstdio>
#include <set>
#include <unordered_map>

#include "platform/afx/afxDebug.h"
#include "platform/win32/window.h"

namespace {

CWinApp* g_pApp = nullptr;
std::unordered_map<HWND, CWnd*> g_windows;  // the permanent map from handles to their objects
CWnd* g_pWndInit = nullptr;                  // the object whose window CreateEx is making

const AFX_MSGMAP_ENTRY g_emptyEntries[] = {{0, 0, nullptr}};

}  // namespace

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT id)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->pfnThunk; ++entry) {
            if (entry->nMessage == message && (message != WM_COMMAND || entry->nID == id))
                return entry;
        }
    }
    return nullptr;
}

// ---- CCmdTarget

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP map = {nullptr, &g_emptyEntries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::DispatchToMap(UINT message, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message, id);
    if (!entry)
        return FALSE;
    LRESULT answer = entry->pfnThunk(this, wParam, lParam);
    if (result)
        *result = answer;
    return TRUE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id) { return DispatchToMap(WM_COMMAND, id, id, 0, nullptr); }

// ---- CWnd

CWnd::CWnd() : m_hWnd(nullptr), m_bPainted(false) {}

CWnd::~CWnd()
{
    // Derived parts are gone by now, so the window gets only the default handling on its way out.
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    if (g_pWndInit == this)
        g_pWndInit = nullptr;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &g_emptyEntries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto found = g_windows.find(hWnd);
    return found == g_windows.end() ? nullptr : found->second;
}

void CWnd::Attach(HWND hWnd)
{
    m_hWnd = hWnd;
    g_windows[hWnd] = this;
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    ASSERT(m_hWnd == nullptr);
    if (m_hWnd)
        return FALSE;
    CWnd* previous = g_pWndInit;
    g_pWndInit = this;
    HWND hWnd = CreateClassWindowA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                   hWndParent, nIDorHMenu, nullptr, lpParam);
    g_pWndInit = previous;
    if (!hWnd) {
        m_hWnd = nullptr;
        return FALSE;
    }
    m_bPainted = false;
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

void CWnd::UpdateWindow()
{
    if (!m_hWnd)
        return;
    if (!m_bPainted && IsWindowVisible(m_hWnd)) {
        m_bPainted = true;
        SendMessage(WM_ERASEBKGND);
        if (m_hWnd)
            SendMessage(WM_PAINT);
    }
    if (m_hWnd)
        ::UpdateWindow(m_hWnd);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!::GetClientRect(m_hWnd, lpRect))
        *lpRect = RECT{0, 0, 0, 0};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    POINT topLeft = {lpRect->left, lpRect->top};
    POINT bottomRight = {lpRect->right, lpRect->bottom};
    ::ClientToScreen(m_hWnd, &topLeft);
    ::ClientToScreen(m_hWnd, &bottomRight);
    *lpRect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    UINT id = message == WM_COMMAND ? LOWORD(static_cast<DWORD>(wParam)) : 0;
    if (DispatchToMap(message, id, wParam, lParam, &result))
        return result;
    if (message == WM_COMMAND) {
        // Commands that the window does not handle go on to the application.
        if (g_pApp && g_pApp->OnCmdMsg(id))
            return 0;
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void CWnd::PostNcDestroy() {}

int CWnd::OnCreate(CREATESTRUCTA*) { return 0; }

void CWnd::OnDestroy() { DefWindowProc(WM_DESTROY, 0, 0); }

void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }

BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(DefWindowProc(WM_ERASEBKGND, 0, 0)); }

void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }

void CWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    DefWindowProc(WM_KEYDOWN, nChar, static_cast<LPARAM>(nRepCnt | (nFlags << 16)));
}

void CWnd::OnActivateApp(BOOL bActive, DWORD) { DefWindowProc(WM_ACTIVATEAPP, static_cast<WPARAM>(bActive), 0); }

void CWnd::OnNcDestroy()
{
    if (g_pApp && g_pApp->m_pMainWnd == this) {
        g_pApp->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    g_windows.erase(m_hWnd);
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    m_hWnd = nullptr;
    PostNcDestroy();
}

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd && g_pWndInit) {
        // The first message of a window that CreateEx is making binds it to its object.
        wnd = g_pWndInit;
        g_pWndInit = nullptr;
        wnd->Attach(hWnd);
    }
    if (!wnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);

    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY)
        wnd->OnNcDestroy();
    return result;
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::set<std::string> names;
    char name[128];
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                  static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    const std::string& stored = *names.insert(name).first;
    if (!GetClassInfoA(nullptr, stored.c_str(), nullptr)) {
        WNDCLASSA wndClass = {};
        wndClass.style = nClassStyle;
        wndClass.lpfnWndProc = AfxWndProc;
        wndClass.hCursor = hCursor;
        wndClass.hbrBackground = hbrBackground;
        wndClass.hIcon = hIcon;
        wndClass.lpszClassName = stored.c_str();
        RegisterClassA(&wndClass);
    }
    return stored.c_str();
}

// ---- CCommandLineInfo

CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE), m_nShellCommand(FileNew)
{
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL)
{
    if (!pszParam)
        return;
    std::string param = pszParam;
    if (bFlag) {
        if (param == "pt" || param == "PT") {
            m_nShellCommand = FilePrintTo;
        } else if (param == "p" || param == "P") {
            m_nShellCommand = FilePrint;
        } else if (param == "Unregister" || param == "unregister" || param == "Unregserver" ||
                   param == "unregserver") {
            m_nShellCommand = AppUnregister;
        } else if (param == "Register" || param == "register" || param == "Regserver" || param == "regserver") {
            m_nShellCommand = AppRegister;
        } else if (param == "dde" || param == "DDE") {
            m_nShellCommand = FileDDE;
        } else if (param == "Embedding" || param == "embedding") {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (param == "Automation" || param == "automation") {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
        return;
    }
    if (m_strFileName.empty()) {
        m_strFileName = param;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo) {
        if (m_strPrinterName.empty())
            m_strPrinterName = param;
        else if (m_strDriverName.empty())
            m_strDriverName = param;
        else if (m_strPortName.empty())
            m_strPortName = param;
    }
}

// ---- CWinApp

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pMainWnd(nullptr), m_pszAppName(lpszAppName), m_nExitCode(0), m_nMaxRecent(0)
{
    ASSERT(g_pApp == nullptr);
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

const AFX_MSGMAP* CWinApp::GetThisMessageMap()
{
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &g_emptyEntries[0]};
    return &map;
}

const AFX_MSGMAP* CWinApp::GetMessageMap() const { return GetThisMessageMap(); }

CWinApp* AfxGetApp() { return g_pApp; }

BOOL CWinApp::InitInstance() { return TRUE; }

BOOL CWinApp::OnIdle(LONG) { return FALSE; }

int CWinApp::ExitInstance() { return m_nExitCode; }

int CWinApp::Run()
{
    MSG msg;
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        do {
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                m_nExitCode = static_cast<int>(msg.wParam);
                return ExitInstance();
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            idle = true;
            idleCount = 0;
        } while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::Enable3dControls() { return TRUE; }

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxRecent = nMaxMRU;
    m_recentFiles.clear();
}

void CWinApp::AddToRecentFileList(const char* pathName)
{
    if (!pathName || m_nMaxRecent == 0)
        return;
    std::erase(m_recentFiles, std::string(pathName));
    m_recentFiles.insert(m_recentFiles.begin(), pathName);
    if (m_recentFiles.size() > m_nMaxRecent)
        m_recentFiles.resize(m_nMaxRecent);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (std::size_t i = 0; i < m_arguments.size(); ++i) {
        const std::string& argument = m_arguments[i];
        bool flag = !argument.empty() && (argument[0] == '-' || argument[0] == '/');
        BOOL last = i + 1 == m_arguments.size();
        rCmdInfo.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag ? TRUE : FALSE, last);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // Through the command map, as a menu choice would go.
        if (!OnCmdMsg(ID_FILE_NEW))
            OnFileNew();
        return TRUE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    default:
        // Opening, printing or registering needs document types, and none are registered.
        return FALSE;
    }
}

void CWinApp::OnFileNew() {}

void CWinApp::OnFileOpen() {}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->m_arguments.clear();
    for (int i = 1; i < argc; ++i)
        app->m_arguments.emplace_back(argv[i]);
    if (!app->InitInstance()) {
        if (app->m_nExitCode == 0)
            app->m_nExitCode = 1;
        return app->ExitInstance();
    }
    return app->Run();
}
