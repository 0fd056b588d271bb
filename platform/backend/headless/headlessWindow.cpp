// Headless windows: records with a fixed frame, and events that tests inject.
#include <deque>
#include <mutex>

#include "platform/backend/headless/headlessControl.h"

namespace fennic::backend {
namespace {

// A framed window's border: 8 px at the sides and bottom, a 31 px caption on top.
constexpr int kFrameSide = 8;
constexpr int kFrameCaption = 31;

struct HeadlessWindow : Window {
    WindowDesc desc;
    bool visible = false;
};

struct Pending {
    Window* window;
    WindowEventType type;
    int virtualKey;
};

std::mutex g_queueLock;
std::deque<Pending> g_queue;

const HeadlessWindow* Self(const Window* window) { return static_cast<const HeadlessWindow*>(window); }

Window* Create(const WindowDesc& desc, std::string* error)
{
    if (desc.width <= 0 || desc.height <= 0) {
        if (error)
            *error = "window size must be positive";
        return nullptr;
    }
    HeadlessWindow* window = new HeadlessWindow;
    window->desc = desc;
    window->visible = desc.visible;
    return window;
}

void Destroy(Window* window)
{
    {
        std::lock_guard<std::mutex> guard(g_queueLock);
        for (auto it = g_queue.begin(); it != g_queue.end();)
            it = it->window == window ? g_queue.erase(it) : it + 1;
    }
    delete static_cast<HeadlessWindow*>(window);
}

void Show(Window* window, bool visible) { static_cast<HeadlessWindow*>(window)->visible = visible; }

bool IsVisible(const Window* window) { return Self(window)->visible; }

void Frame(const Window* window, int* left, int* top, int* right, int* bottom)
{
    if (Self(window)->desc.fullScreen) {
        *left = *top = *right = *bottom = 0;
        return;
    }
    *left = kFrameSide;
    *top = kFrameCaption;
    *right = kFrameSide;
    *bottom = kFrameSide;
}

void ClientSize(const Window* window, int* width, int* height)
{
    int left, top, right, bottom;
    Frame(window, &left, &top, &right, &bottom);
    const WindowDesc& desc = Self(window)->desc;
    *width = desc.width > left + right ? desc.width - left - right : 0;
    *height = desc.height > top + bottom ? desc.height - top - bottom : 0;
}

void ClientOrigin(const Window* window, int* x, int* y)
{
    int left, top, right, bottom;
    Frame(window, &left, &top, &right, &bottom);
    *x = Self(window)->desc.x + left;
    *y = Self(window)->desc.y + top;
}

void* Native(const Window*) { return nullptr; }

void Poll(std::vector<WindowEvent>* events)
{
    std::deque<Pending> taken;
    {
        std::lock_guard<std::mutex> guard(g_queueLock);
        taken.swap(g_queue);
    }
    for (const Pending& pending : taken) {
        events->push_back({pending.type, pending.window, pending.window ? pending.window->owner : nullptr,
                           pending.virtualKey});
    }
}

}  // namespace

extern const WindowDriver g_headlessWindows = {
    "headless", Create, Destroy, Show, IsVisible, ClientSize, ClientOrigin, Frame, Native, Poll,
};

namespace headless {

void InjectWindowEvent(Window* window, WindowEventType type, int virtualKey)
{
    std::lock_guard<std::mutex> guard(g_queueLock);
    g_queue.push_back({window, type, virtualKey});
}

void DropInjectedWindowEvents()
{
    std::lock_guard<std::mutex> guard(g_queueLock);
    g_queue.clear();
}

}  // namespace headless
}  // namespace fennic::backend
