// SDL windows: desktop full screen for pop-ups, framed windows otherwise. They live on the video
// thread; the program's thread reads what that thread last saw of them and takes the events it kept.
#include "platform/backend/sdl/sdlLibrary.h"

#include <algorithm>
#include <mutex>

#include "platform/backend/sdl/sdlDisplayWindow.h"
#include "platform/backend/sdl/sdlVideo.h"
#include "platform/backend/sdl/sdlWindowKeys.h"

namespace fennic::backend {
namespace {

// Used until the window manager tells the real frame (and when there is none).
constexpr int kFrameSide = 8;
constexpr int kFrameCaption = 31;
constexpr const char* kDataKey = "fennic.window";
// Events nobody takes are not kept for ever; the oldest go first.
constexpr std::size_t kMostEventsKept = 4096;

struct SdlWindow : Window {
    SDL_Window* sdl = nullptr;  // set once, on the video thread, before anyone else sees the window
    WindowDesc desc;
    // What the video thread last saw, guarded by g_lock.
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
    bool frameAsked = false;  // the window manager's frame has been applied
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool visible = false;
};

// Never destroyed: the video thread may still pump while a program exits without closing.
struct Shared {
    std::mutex lock;
    std::vector<WindowEvent> waiting;  // kept events, their owner filled in when taken
    std::vector<SdlWindow*> windows;   // the video thread's own list
};
Shared& g_shared = *new Shared;
std::mutex& g_lock = g_shared.lock;
std::vector<WindowEvent>& g_waiting = g_shared.waiting;
std::vector<SdlWindow*>& g_windows = g_shared.windows;

SdlWindow* Self(const Window* window) { return static_cast<SdlWindow*>(const_cast<Window*>(window)); }

// Video thread: copies what SDL knows of the window for the other threads.
void Refresh(SdlWindow* window)
{
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    SDL_GetWindowPosition(window->sdl, &x, &y);
    const bool visible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    std::lock_guard<std::mutex> guard(g_lock);
    window->width = width;
    window->height = height;
    window->x = x;
    window->y = y;
    window->visible = visible;
}

// Video thread: once the window is on screen, the window manager may say how thick its frame really
// is; the client area is then sized so that the outer size is the one asked for.
void FitToRealFrame(SdlWindow* window)
{
    if (window->desc.fullScreen)
        return;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (window->frameAsked)
            return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0)
        return;
    if (top == 0 && left == 0 && bottom == 0 && right == 0)
        return;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        window->frameAsked = true;
        window->frameLeft = left;
        window->frameTop = top;
        window->frameRight = right;
        window->frameBottom = bottom;
    }
    const int width = window->desc.width - left - right;
    const int height = window->desc.height - top - bottom;
    if (width > 0 && height > 0)
        SDL_SetWindowSize(window->sdl, width, height);
    SDL_SetWindowPosition(window->sdl, window->desc.x + left, window->desc.y + top);
}

// Video thread: makes the SDL window; false with the reason.
bool Make(SdlWindow* window, std::string* error)
{
    const WindowDesc& desc = window->desc;
    Uint32 flags = desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    int x = desc.x, y = desc.y, width = desc.width, height = desc.height;
    if (desc.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        // Without a window manager nobody grows the window to the screen, while SDL draws for the
        // whole desktop; made at the desktop's size from the start it covers the screen either way.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
            x = bounds.x;
            y = bounds.y;
            width = bounds.w;
            height = bounds.h;
        }
    } else {
        window->frameLeft = kFrameSide;
        window->frameTop = kFrameCaption;
        window->frameRight = kFrameSide;
        window->frameBottom = kFrameSide;
        x += kFrameSide;
        y += kFrameCaption;
        width = width > 2 * kFrameSide ? width - 2 * kFrameSide : 1;
        height = height > kFrameCaption + kFrameSide ? height - kFrameCaption - kFrameSide : 1;
        flags |= SDL_WINDOW_RESIZABLE;
    }
    window->sdl = SDL_CreateWindow(desc.title.c_str(), x, y, width, height, flags);
    if (!window->sdl) {
        if (error)
            *error = std::string("SDL cannot make a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowData(window->sdl, kDataKey, window);
    g_windows.push_back(window);
    sdl_detail::ApplyCursorState();
    if (desc.visible)
        FitToRealFrame(window);
    Refresh(window);
    return true;
}

Window* Create(const WindowDesc& desc, std::string* error)
{
    if (desc.width <= 0 || desc.height <= 0) {
        if (error)
            *error = "window size must be positive";
        return nullptr;
    }
    if (!sdl_detail::AcquireVideo(error))
        return nullptr;
    SdlWindow* window = new SdlWindow;
    window->desc = desc;
    bool made = false;
    sdl_detail::RunOnVideoThread([&] { made = Make(window, error); });
    if (!made) {
        delete window;
        sdl_detail::ReleaseVideo();
        return nullptr;
    }
    return window;
}

void Destroy(Window* window)
{
    SdlWindow* self = Self(window);
    sdl_detail::RunOnVideoThread([&] {
        sdl_detail::DisplayNoteWindowGone(window);
        SDL_DestroyWindow(self->sdl);
        g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), self), g_windows.end());
        std::lock_guard<std::mutex> guard(g_lock);
        g_waiting.erase(std::remove_if(g_waiting.begin(), g_waiting.end(),
                                       [&](const WindowEvent& event) { return event.window == window; }),
                        g_waiting.end());
    });
    delete self;
    sdl_detail::ReleaseVideo();
}

void Show(Window* window, bool visible)
{
    SdlWindow* self = Self(window);
    sdl_detail::RunOnVideoThread([&] {
        if (visible) {
            SDL_ShowWindow(self->sdl);
            FitToRealFrame(self);
        } else {
            SDL_HideWindow(self->sdl);
        }
        Refresh(self);
    });
}

bool IsVisible(const Window* window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return Self(window)->visible;
}

void ClientSize(const Window* window, int* width, int* height)
{
    std::lock_guard<std::mutex> guard(g_lock);
    *width = Self(window)->width;
    *height = Self(window)->height;
}

void ClientOrigin(const Window* window, int* x, int* y)
{
    std::lock_guard<std::mutex> guard(g_lock);
    *x = Self(window)->x;
    *y = Self(window)->y;
}

void Frame(const Window* window, int* left, int* top, int* right, int* bottom)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const SdlWindow* self = Self(window);
    *left = self->frameLeft;
    *top = self->frameTop;
    *right = self->frameRight;
    *bottom = self->frameBottom;
}

void* Native(const Window* window) { return Self(window)->sdl; }

SdlWindow* Find(Uint32 windowId)
{
    SDL_Window* sdl = SDL_GetWindowFromID(windowId);
    return sdl ? static_cast<SdlWindow*>(SDL_GetWindowData(sdl, kDataKey)) : nullptr;
}

void Add(std::vector<WindowEvent>* events, WindowEventType type, Window* window, int virtualKey = 0)
{
    events->push_back({type, window, nullptr, virtualKey});
}

void Poll(std::vector<WindowEvent>* events)
{
    std::vector<WindowEvent> taken;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        taken.swap(g_waiting);
    }
    // The owner is the program thread's to read, so it is filled in here.
    for (WindowEvent& event : taken) {
        event.owner = event.window ? event.window->owner : nullptr;
        events->push_back(event);
    }
}

}  // namespace

namespace sdl_detail {

bool AnyWindowOpen() { return !g_windows.empty(); }

void TakeWindowEvents(const SDL_Event* first)
{
    std::vector<WindowEvent> events;
    bool windowClosed = false;
    SDL_Event event;
    if (first)
        event = *first;
    while (first || SDL_PollEvent(&event)) {
        first = nullptr;
        switch (event.type) {
        case SDL_QUIT:
            // SDL also says this after the last window's close button; one request is enough then.
            if (!windowClosed)
                Add(&events, WindowEventType::CloseRequested, nullptr);
            break;
        case SDL_WINDOWEVENT: {
            SdlWindow* window = Find(event.window.windowID);
            if (!window)
                break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                windowClosed = true;
                Add(&events, WindowEventType::CloseRequested, window);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                Add(&events, WindowEventType::FocusLost, window);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                Add(&events, WindowEventType::FocusGained, window);
            } else if (event.window.event == SDL_WINDOWEVENT_SHOWN) {
                FitToRealFrame(window);
                ApplyCursorState();  // a window shown may be a native window made anew
            } else if (event.window.event == SDL_WINDOWEVENT_ENTER) {
                ApplyCursorState();
            }
            if (event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESTORED)
                DisplayNoteExposed(window);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SdlWindow* window = Find(event.key.windowID);
            const int virtualKey = VirtualKeyOfScancode(event.key.keysym.scancode);
            if (virtualKey == 0)
                break;
            const bool down = event.type == SDL_KEYDOWN;
            Add(&events, down ? WindowEventType::KeyDown : WindowEventType::KeyUp, window, virtualKey);
            // Alt+F4 closes the window even where no window manager turns it into a close.
            if (down && !event.key.repeat && virtualKey == vk::F4 && (event.key.keysym.mod & KMOD_ALT)) {
                windowClosed = true;
                Add(&events, WindowEventType::CloseRequested, window);
            }
            break;
        }
        default:
            break;
        }
    }
    for (SdlWindow* window : g_windows)
        Refresh(window);
    if (events.empty())
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_waiting.insert(g_waiting.end(), events.begin(), events.end());
    if (g_waiting.size() > kMostEventsKept)
        g_waiting.erase(g_waiting.begin(), g_waiting.end() - kMostEventsKept);
}

void ForgetWindowEvents()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_waiting.clear();
}

}  // namespace sdl_detail

extern const WindowDriver g_sdlWindows = {
    "sdl", Create, Destroy, Show, IsVisible, ClientSize, ClientOrigin, Frame, Native, Poll,
};

}  // namespace fennic::backend
