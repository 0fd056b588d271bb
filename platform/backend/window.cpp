// The record of live backend windows, and the calls that go to a window's own driver.
#include "platform/backend/window.h"

#include <algorithm>
#include <mutex>

#include "platform/backend/display.h"

namespace fennic::backend {

namespace {

std::mutex g_liveLock;
std::vector<const Window*> g_live;

void Remember(const Window* window)
{
    std::lock_guard<std::mutex> guard(g_liveLock);
    g_live.push_back(window);
}

void Forget(const Window* window)
{
    std::lock_guard<std::mutex> guard(g_liveLock);
    g_live.erase(std::remove(g_live.begin(), g_live.end(), window), g_live.end());
}

}  // namespace

bool IsLiveBackendWindow(const Window* window)
{
    if (!window)
        return false;
    std::lock_guard<std::mutex> guard(g_liveLock);
    return std::find(g_live.begin(), g_live.end(), window) != g_live.end();
}

Window* CreateBackendWindow(const WindowDesc& desc, std::string* error)
{
    const WindowDriver& driver = Windows();
    Window* window = driver.create(desc, error);
    if (!window)
        return nullptr;
    window->driver = &driver;
    window->owner = desc.owner;
    window->fullScreen = desc.fullScreen;
    Remember(window);
    return window;
}

void DestroyBackendWindow(Window* window)
{
    if (!window)
        return;
    Forget(window);
    display::NoteWindowGone(window);
    window->driver->destroy(window);
}

void ShowBackendWindow(Window* window, bool visible)
{
    if (window)
        window->driver->show(window, visible);
}

void GetClientSize(const Window* window, int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (window)
        window->driver->clientSize(window, width, height);
}

void GetClientOrigin(const Window* window, int* x, int* y)
{
    *x = 0;
    *y = 0;
    if (window)
        window->driver->clientOrigin(window, x, y);
}

void GetWindowFrame(const Window* window, int* left, int* top, int* right, int* bottom)
{
    *left = *top = *right = *bottom = 0;
    if (window)
        window->driver->frame(window, left, top, right, bottom);
}

void* NativeWindowHandle(const Window* window) { return window ? window->driver->native(window) : nullptr; }

void PumpWindowEvents(WindowEventSink sink, void* context)
{
    std::vector<WindowEvent> events;
    Windows().poll(&events);
    for (const WindowEvent& event : events) {
        if (event.window && !IsLiveBackendWindow(event.window))
            continue;
        const bool focus = event.type == WindowEventType::FocusLost || event.type == WindowEventType::FocusGained;
        if (focus && event.window && event.window->fullScreen)
            display::NoteFocus(event.window, event.type == WindowEventType::FocusGained);
        if (sink)
            sink(context, event);
    }
}

}  // namespace fennic::backend
