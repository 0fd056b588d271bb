// The window calls of the window-system stand-in: handles, styles, rectangles and the user slot.
#pragma once

#include <string>

#include "platform/backend/window.h"
#include "platform/win32/winTypes.h"

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

constexpr int GWLP_USERDATA = -21;

// A window: the backend window behind it and what the window calls report.
struct HWND__ {
    fennic::backend::Window* backend = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string className;
    std::string title;
    LONG_PTR userData = 0;  // GWLP_USERDATA: where the framework hangs its window object
};

// Makes the window and its backend window: WS_POPUP gives a pop-up over the whole screen, any
// other style an ordinary framed window whose outer size is width x height. Sends no messages
// (window procedures and the message queue belong to the framework). Null when the backend
// cannot make a window; the reason is then in LastWindowError().
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

// Why the last CreateWindowExA failed (platform/win32/lastError.h).
std::string LastWindowError();

// Frees the handle and its backend window; the framework's DestroyWindow calls it last.
void ReleaseWindowHandle(HWND window);
BOOL IsWindow(HWND window);

// The client area from (0, 0); FALSE for a handle that is not a live window.
BOOL GetClientRect(HWND window, LPRECT rect);
// The outer rectangle in screen coordinates.
BOOL GetWindowRect(HWND window, LPRECT rect);
// Moves a point from client to screen coordinates.
BOOL ClientToScreen(HWND window, LPPOINT point);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Nothing to paint here; TRUE for a live window.
BOOL UpdateWindow(HWND window);
BOOL IsWindowVisible(HWND window);

LONG_PTR GetWindowLongPtrA(HWND window, int index);
// Returns the value held before.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

// The window whose backend window this is, or null.
HWND WindowFromBackend(const fennic::backend::Window* backend);
