// The message queue of the one user-interface thread, window procedures and the window's end.
#include "platform/win32/message.h"

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/backend/clock.h"
#include "platform/backend/window.h"
#include "platform/win32/input.h"
#include "platform/win32/window.h"

namespace {

constexpr WPARAM SC_CLOSE_COMMAND = 0xF060;

struct ClassRecord {
    WNDCLASSA wndClass;
    std::string name;
};

// Everything here belongs to the user-interface thread, as window messages do.
struct MessageState {
    std::map<std::string, ClassRecord> classes;
    std::unordered_map<HWND, WNDPROC> procedures;
    std::unordered_set<HWND> destroying;
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    bool altDown = false;  // as the machine's key events told it
};

MessageState& State()
{
    static MessageState state;
    return state;
}

bool Known(HWND hWnd) { return hWnd && State().procedures.count(hWnd) != 0; }

bool CloseQueued(HWND hWnd)
{
    for (const MSG& msg : State().queue) {
        if (msg.hwnd == hWnd && msg.message == WM_CLOSE)
            return true;
    }
    return false;
}

void QueueClose(HWND hWnd)
{
    // The machine may ask twice for one close (a key and the window manager); one is enough.
    if (Known(hWnd) && !CloseQueued(hWnd) && !State().destroying.count(hWnd))
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

// Turns one machine event into the messages a window of this system would get.
void OnWindowEvent(void*, const fennic::backend::WindowEvent& event)
{
    using fennic::backend::WindowEventType;
    MessageState& state = State();
    HWND hWnd = static_cast<HWND>(event.owner);
    switch (event.type) {
    case WindowEventType::CloseRequested:
        if (hWnd) {
            QueueClose(hWnd);
        } else {
            for (const auto& entry : state.procedures)
                QueueClose(entry.first);
        }
        break;
    case WindowEventType::FocusLost:
    case WindowEventType::FocusGained:
        if (Known(hWnd))
            PostMessageA(hWnd, WM_ACTIVATEAPP, event.type == WindowEventType::FocusGained ? TRUE : FALSE, 0);
        break;
    case WindowEventType::KeyDown:
    case WindowEventType::KeyUp: {
        bool down = event.type == WindowEventType::KeyDown;
        if (event.virtualKey == VK_MENU)
            state.altDown = down;
        if (down)
            fennic::win32::NoteKeyPressed(event.virtualKey);
        if (!Known(hWnd))
            break;
        bool system = state.altDown || event.virtualKey == VK_MENU;
        UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        PostMessageA(hWnd, message, static_cast<WPARAM>(event.virtualKey), system ? (1 << 29) : 0);
        break;
    }
    }
}

bool Matches(const MSG& msg, HWND hWnd, UINT filterMin, UINT filterMax)
{
    if (hWnd && msg.hwnd != hWnd)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

}  // namespace

WORD RegisterClassA(const WNDCLASSA* wndClass)
{
    if (!wndClass || !wndClass->lpszClassName || !wndClass->lpfnWndProc)
        return 0;
    MessageState& state = State();
    std::string name = wndClass->lpszClassName;
    if (state.classes.count(name))
        return 0;
    ClassRecord& record = state.classes[name];
    record.name = name;
    record.wndClass = *wndClass;
    record.wndClass.lpszClassName = record.name.c_str();
    record.wndClass.lpszMenuName = nullptr;
    return static_cast<WORD>(state.classes.size());
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wndClass)
{
    if (!className)
        return FALSE;
    MessageState& state = State();
    auto found = state.classes.find(className);
    if (found == state.classes.end())
        return FALSE;
    if (wndClass)
        *wndClass = found->second.wndClass;
    return TRUE;
}

HWND CreateClassWindowA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    WNDCLASSA wndClass;
    if (!GetClassInfoA(instance, className, &wndClass))
        return nullptr;
    HWND hWnd = CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                                instance, param);
    if (!hWnd)
        return nullptr;
    State().procedures[hWnd] = wndClass.lpfnWndProc;

    CREATESTRUCTA create = {};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    if (SendMessageA(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hWnd);
        return nullptr;
    }
    return hWnd;
}

LRESULT SendMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageState& state = State();
    auto found = state.procedures.find(hWnd);
    if (found == state.procedures.end() || !found->second)
        return 0;
    return found->second(hWnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hWnd && !Known(hWnd))
        return FALSE;
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    State().queue.push_back(msg);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    MessageState& state = State();
    state.quitPosted = true;
    state.quitCode = exitCode;
}

BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    fennic::backend::PumpWindowEvents(OnWindowEvent, nullptr);
    MessageState& state = State();
    for (auto it = state.queue.begin(); it != state.queue.end(); ++it) {
        if (!Matches(*it, hWnd, filterMin, filterMax))
            continue;
        if (msg)
            *msg = *it;
        if (removeFlags & PM_REMOVE)
            state.queue.erase(it);
        return TRUE;
    }
    // The quit request comes out only once nothing else waits, and not for a filter on one window.
    if (state.quitPosted && !hWnd && (filterMin == 0 && filterMax == 0)) {
        if (msg) {
            *msg = {};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(state.quitCode);
        }
        if (removeFlags & PM_REMOVE)
            state.quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax)
{
    MSG local;
    LPMSG target = msg ? msg : &local;
    while (!PeekMessageA(target, hWnd, filterMin, filterMax, PM_REMOVE))
        fennic::backend::ClockSleep(1);
    return target->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg) { return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN); }

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // nothing to paint on here; the background counts as erased
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE_COMMAND, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE_COMMAND)
            SendMessageA(hWnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

BOOL DestroyWindow(HWND hWnd)
{
    MessageState& state = State();
    if (!Known(hWnd) || state.destroying.count(hWnd))
        return FALSE;
    state.destroying.insert(hWnd);
    SendMessageA(hWnd, WM_DESTROY, 0, 0);
    SendMessageA(hWnd, WM_NCDESTROY, 0, 0);
    state.procedures.erase(hWnd);
    state.destroying.erase(hWnd);
    std::erase_if(state.queue, [hWnd](const MSG& msg) { return msg.hwnd == hWnd; });
    ReleaseWindowHandle(hWnd);
    return TRUE;
}

namespace fennic::win32 {

WNDPROC WindowProcedure(HWND hWnd)
{
    MessageState& state = State();
    auto found = state.procedures.find(hWnd);
    return found == state.procedures.end() ? nullptr : found->second;
}

void ResetMessageState()
{
    MessageState& state = State();
    state.classes.clear();
    state.queue.clear();
    state.quitPosted = false;
    state.quitCode = 0;
    state.altDown = false;
    ForgetKeyPresses();
}

}  // namespace fennic::win32
