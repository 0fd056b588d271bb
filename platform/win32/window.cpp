// Window handles over backend windows, and the geometry calls the library and the show make.
#include "platform/win32/window.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/win32/lastError.h"

namespace {

std::mutex g_lock;
std::vector<HWND> g_windows;
fennic::win32::LastError g_lastError;

bool IsLive(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return window && std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    HWND window = new HWND__;
    window->style = style;
    window->exStyle = exStyle;
    window->className = className ? className : "";
    window->title = windowName ? windowName : "";

    fennic::backend::WindowDesc desc;
    desc.title = window->title;
    desc.x = x;
    desc.y = y;
    desc.width = width;
    desc.height = height;
    desc.fullScreen = (style & WS_POPUP) != 0;
    desc.visible = (style & WS_VISIBLE) != 0;
    desc.owner = window;
    std::string error;
    window->backend = fennic::backend::CreateBackendWindow(desc, &error);
    if (!window->backend) {
        g_lastError.Fail(error, "the window could not be made");
        delete window;
        return nullptr;
    }
    g_lastError.Clear();
    std::lock_guard<std::mutex> guard(g_lock);
    g_windows.push_back(window);
    return window;
}

std::string LastWindowError() { return g_lastError.Reason(); }

void ReleaseWindowHandle(HWND window)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = std::find(g_windows.begin(), g_windows.end(), window);
        if (it == g_windows.end())
            return;
        g_windows.erase(it);
    }
    fennic::backend::DestroyBackendWindow(window->backend);
    delete window;
}

BOOL IsWindow(HWND window) { return IsLive(window) ? TRUE : FALSE; }

BOOL GetClientRect(HWND window, LPRECT rect)
{
    if (!rect || !IsLive(window))
        return FALSE;
    int width, height;
    fennic::backend::GetClientSize(window->backend, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    if (!rect || !IsLive(window))
        return FALSE;
    int x, y, width, height, left, top, right, bottom;
    fennic::backend::GetClientOrigin(window->backend, &x, &y);
    fennic::backend::GetClientSize(window->backend, &width, &height);
    fennic::backend::GetWindowFrame(window->backend, &left, &top, &right, &bottom);
    *rect = {x - left, y - top, x + width + right, y + height + bottom};
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    if (!point || !IsLive(window))
        return FALSE;
    int x, y;
    fennic::backend::GetClientOrigin(window->backend, &x, &y);
    point->x += x;
    point->y += y;
    return TRUE;
}

BOOL IsWindowVisible(HWND window)
{
    if (!IsLive(window))
        return FALSE;
    return window->backend->driver->isVisible(window->backend) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command)
{
    if (!IsLive(window))
        return FALSE;
    const BOOL wasVisible = IsWindowVisible(window);
    const bool visible = command != SW_HIDE;
    fennic::backend::ShowBackendWindow(window->backend, visible);
    if (visible)
        window->style |= WS_VISIBLE;
    else
        window->style &= ~WS_VISIBLE;
    return wasVisible;
}

BOOL UpdateWindow(HWND window) { return IsLive(window) ? TRUE : FALSE; }

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    if (!IsLive(window) || index != GWLP_USERDATA)
        return 0;
    return window->userData;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    if (!IsLive(window) || index != GWLP_USERDATA)
        return 0;
    const LONG_PTR before = window->userData;
    window->userData = value;
    return before;
}

HWND WindowFromBackend(const fennic::backend::Window* backend)
{
    if (!backend)
        return nullptr;
    HWND window = static_cast<HWND>(backend->owner);
    return IsLive(window) ? window : nullptr;
}
