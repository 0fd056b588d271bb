// The application framework: the application object, windows with message maps, the command line.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/message.h"
#include "platform/win32/winTypes.h"

class CDC;
class CCmdTarget;
class CWnd;
class CWinApp;

// One entry of a message map: the message (and, for WM_COMMAND, the command id) and a thunk that
// calls the handler on the object and turns its result into the message's answer.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nID;
    LRESULT (*pfnThunk)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
    const AFX_MSGMAP_ENTRY* lpEntries;     // ends with an entry whose thunk is null
};

// The first entry for the message (and command id) along the chain from the most derived map.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT id);

#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override; \
                                                      \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                     \
    {                                                                                   \
        typedef theClass ThisClass;                                                     \
        typedef baseClass TheBaseClass;                                                 \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                           \
        {0, 0, nullptr}};                                                               \
        static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
        return &map;                                                                    \
    }

#define AFX_THUNK(body) [](CCmdTarget * afxTarget, WPARAM wParam, LPARAM lParam) -> LRESULT { \
    ThisClass* afxThis = static_cast<ThisClass*>(afxTarget);                                   \
    static_cast<void>(afxThis);                                                                \
    static_cast<void>(wParam);                                                                 \
    static_cast<void>(lParam);                                                                 \
    body                                                                                       \
}

// int OnCreate(LPCREATESTRUCTA): -1 stops the creation.
#define ON_WM_CREATE() \
    {WM_CREATE, 0, AFX_THUNK(return afxThis->OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam));)},
// void OnDestroy()
#define ON_WM_DESTROY() {WM_DESTROY, 0, AFX_THUNK(afxThis->OnDestroy(); return 0;)},
// void OnClose()
#define ON_WM_CLOSE() {WM_CLOSE, 0, AFX_THUNK(afxThis->OnClose(); return 0;)},
// BOOL OnEraseBkgnd(CDC*): nonzero when the background counts as erased. A window here has no device
// context of its own, so the argument is null.
#define ON_WM_ERASEBKGND() {WM_ERASEBKGND, 0, AFX_THUNK(return afxThis->OnEraseBkgnd(nullptr) ? 1 : 0;)},
// void OnPaint()
#define ON_WM_PAINT() {WM_PAINT, 0, AFX_THUNK(afxThis->OnPaint(); return 0;)},
// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
#define ON_WM_KEYDOWN()                                                                                   \
    {WM_KEYDOWN, 0, AFX_THUNK(afxThis->OnKeyDown(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), \
                                                 static_cast<UINT>((lParam >> 16) & 0xFFFF));                  \
                              return 0;)},
// void OnActivateApp(BOOL bActive, DWORD threadId)
#define ON_WM_ACTIVATEAPP() \
    {WM_ACTIVATEAPP, 0, AFX_THUNK(afxThis->OnActivateApp(static_cast<BOOL>(wParam), 0); return 0;)},
// void memberFxn(): a command, sent as WM_COMMAND with the id in the low word of wParam.
#define ON_COMMAND(id, memberFxn) {WM_COMMAND, static_cast<UINT>(id), AFX_THUNK(afxThis->memberFxn(); return 0;)},

// Standard command ids.
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_APP_EXIT = 0xE141;

// Anything that can handle messages or commands through a message map.
class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the map's handler for the command; FALSE when the map has none.
    virtual BOOL OnCmdMsg(UINT id);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Finds the message's handler in this object's map and calls it; FALSE when there is none.
    BOOL DispatchToMap(UINT message, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// A window object bound to one window of the window system.
class CWnd : public CCmdTarget {
public:
    CWnd();
    // Destroys the window if it still exists.
    ~CWnd() override;

    // Makes the window (of a class registered with AfxRegisterWndClass or RegisterClassA) and binds it
    // to this object before its WM_CREATE. FALSE when it could not be made.
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL ShowWindow(int nCmdShow);
    // The first update after the window appears erases its background and paints it.
    void UpdateWindow();
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object bound to the window, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    HWND m_hWnd;

protected:
    // The map first, then the default handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after the window's last message; the object is unbound by then.
    virtual void PostNcDestroy();

    // Default handlers, for maps that name them and for derived handlers that pass on.
    int OnCreate(CREATESTRUCTA* lpCreateStruct);
    void OnDestroy();
    void OnClose();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnActivateApp(BOOL bActive, DWORD threadId);

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    friend LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND hWnd);
    // The window's final message: unbinds it, and ends the program's loop if it was the main window.
    void OnNcDestroy();

    bool m_bPainted;  // the first update after the window appears has erased and painted it
};

// The window procedure of every framework window: finds the object and hands it the message.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A class name for windows of that look, registered with AfxWndProc the first time it is asked for.
// The text stays valid for the life of the program.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                           HICON hIcon = nullptr);

// What the command line asks the application to do.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    CCommandLineInfo();
    virtual ~CCommandLineInfo() = default;

    // One argument of the command line; flags come without their '/' or '-'.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash;
    BOOL m_bRunEmbedded;
    BOOL m_bRunAutomated;
    int m_nShellCommand;
    std::string m_strFileName;
    std::string m_strPrinterName;
    std::string m_strDriverName;
    std::string m_strPortName;
};

// The one application object of the program.
class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // The framework's start: FALSE ends the program at once (after ExitInstance).
    virtual BOOL InitInstance();
    // The message loop: handles each waiting message, calls OnIdle whenever the queue is empty, and
    // returns ExitInstance's result once WM_QUIT arrives.
    virtual int Run();
    // TRUE to be called again while the queue stays empty.
    virtual BOOL OnIdle(LONG lCount);
    // The process exit code: the code carried by WM_QUIT, or 1 when the start failed.
    virtual int ExitInstance();

    // Framework conveniences kept for the programs that call them: no visible effect here.
    BOOL Enable3dControls();
    // Makes the recent-file list with room for nMaxMRU names; nothing is read from or written to disk.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    UINT GetRecentFileCapacity() const { return m_nMaxRecent; }
    const std::vector<std::string>& RecentFiles() const { return m_recentFiles; }
    void AddToRecentFileList(const char* pathName);

    // Reads the arguments given to the framework (AfxWinMain) into info.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Does what the command line asks: a new document (nothing, as no document types are registered),
    // nothing, or opening a file (which fails for the same reason). FALSE when it could not be done.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // The standard commands.
    void OnFileNew();
    void OnFileOpen();

    CWnd* m_pMainWnd;
    LPCSTR m_pszAppName;
    std::vector<std::string> m_arguments;  // the command line after the program name
    int m_nExitCode;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    friend int AfxWinMain(int argc, char** argv);
    UINT m_nMaxRecent;
    std::vector<std::string> m_recentFiles;
};

CWinApp* AfxGetApp();

// Runs the application object: InitInstance, then Run, or ExitInstance when the start failed.
// Returns the exit code.
int AfxWinMain(int argc, char** argv);
