// The machine window service behind one table of functions: an SDL window, or a headless record.
#pragma once

#include <string>
#include <vector>

namespace fennic::backend {

// Virtual-key codes carried by key events (the numbering the window system's keyboard calls use).
namespace vk {
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12;  // Alt
constexpr int Pause = 0x13;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21;
constexpr int Next = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as their characters.
constexpr int F1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr int F4 = 0x73;
constexpr int F12 = 0x7B;
}  // namespace vk

struct WindowDriver;

// A backend window. Each backend derives its own record; callers only pass the pointer around.
struct Window {
    virtual ~Window() = default;
    const WindowDriver* driver = nullptr;
    void* owner = nullptr;    // handed back with every event (the window layer puts its HWND here)
    bool fullScreen = false;  // made as a pop-up over the whole screen
};

struct WindowDesc {
    std::string title;
    int x = 0;  // the OUTER rectangle on the screen
    int y = 0;
    int width = 640;
    int height = 480;
    // true: a pop-up over the whole screen (SDL: desktop full screen, the display letterboxes its
    // logical size into it); the client area is the whole window. false: an ordinary framed window
    // whose outer size is width x height, so its client area is smaller by the frame.
    bool fullScreen = false;
    bool visible = false;
    void* owner = nullptr;
};

enum class WindowEventType {
    CloseRequested,  // close button, Alt+F4, or the whole program asked to quit (window may then be null)
    FocusLost,
    FocusGained,
    KeyDown,
    KeyUp,
};

struct WindowEvent {
    WindowEventType type;
    Window* window;  // null only for a close request that concerns the whole program
    void* owner;     // window->owner, or null
    int virtualKey;  // key events only, else 0
};

using WindowEventSink = void (*)(void* context, const WindowEvent& event);

struct WindowDriver {
    const char* name;
    // Null on failure, with the reason in *error when error is not null.
    Window* (*create)(const WindowDesc& desc, std::string* error);
    void (*destroy)(Window* window);
    void (*show)(Window* window, bool visible);
    bool (*isVisible)(const Window* window);
    void (*clientSize)(const Window* window, int* width, int* height);
    void (*clientOrigin)(const Window* window, int* x, int* y);  // screen position of the client area
    // Frame thickness around the client area: left, top (caption included), right, bottom.
    void (*frame)(const Window* window, int* left, int* top, int* right, int* bottom);
    void* (*native)(const Window* window);  // SDL_Window* on sdl, null headless
    // Takes every waiting machine event and appends those that matter, in order.
    void (*poll)(std::vector<WindowEvent>* events);
};

// The driver of the backend in use (backend.h).
const WindowDriver& Windows();

// Shorthands over that driver (destroy, show and the queries go to the window's own driver).
Window* CreateBackendWindow(const WindowDesc& desc, std::string* error = nullptr);
void DestroyBackendWindow(Window* window);
void ShowBackendWindow(Window* window, bool visible);
void GetClientSize(const Window* window, int* width, int* height);
void GetClientOrigin(const Window* window, int* x, int* y);
void GetWindowFrame(const Window* window, int* left, int* top, int* right, int* bottom);
void* NativeWindowHandle(const Window* window);

// Handles every machine event that is waiting. A focus loss of a full-screen window takes the
// display's surfaces away first (the display's business, done here); then each event that matters
// to the program goes to the sink, in the order it happened. The sink may destroy windows: events
// of a window destroyed meanwhile are dropped. Two close requests can come for one window (SDL
// may see Alt+F4 and the window manager's close both); the sink ignores a close it has handled.
void PumpWindowEvents(WindowEventSink sink, void* context);

// True while the window exists (made by CreateBackendWindow and not yet destroyed).
bool IsLiveBackendWindow(const Window* window);

}  // namespace fennic::backend
