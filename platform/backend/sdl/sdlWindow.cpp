// SDL windows: desktop full screen for pop-ups, framed windows otherwise, and SDL's event queue.
#include <SDL.h>

#include "platform/backend/sdl/sdlDisplayWindow.h"
#include "platform/backend/sdl/sdlVideo.h"
#include "platform/backend/sdl/sdlWindowKeys.h"

namespace fennic::backend {
namespace {

// Used until the window manager tells the real frame (and when there is none).
constexpr int kFrameSide = 8;
constexpr int kFrameCaption = 31;
constexpr const char* kDataKey = "fennic.window";

struct SdlWindow : Window {
    SDL_Window* sdl = nullptr;
    WindowDesc desc;
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
    bool frameAsked = false;  // the window manager's frame has been applied
};

SdlWindow* Self(const Window* window) { return static_cast<SdlWindow*>(const_cast<Window*>(window)); }

// Once the window is on screen, the window manager may say how thick its frame really is; the
// client area is then sized so that the outer size is the one asked for.
void FitToRealFrame(SdlWindow* window)
{
    if (window->desc.fullScreen || window->frameAsked)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0)
        return;
    if (top == 0 && left == 0 && bottom == 0 && right == 0)
        return;
    window->frameAsked = true;
    window->frameLeft = left;
    window->frameTop = top;
    window->frameRight = right;
    window->frameBottom = bottom;
    const int width = window->desc.width - left - right;
    const int height = window->desc.height - top - bottom;
    if (width > 0 && height > 0)
        SDL_SetWindowSize(window->sdl, width, height);
    SDL_SetWindowPosition(window->sdl, window->desc.x + left, window->desc.y + top);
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
        delete window;
        sdl_detail::ReleaseVideo();
        return nullptr;
    }
    SDL_SetWindowData(window->sdl, kDataKey, window);
    if (desc.visible)
        FitToRealFrame(window);
    return window;
}

void Destroy(Window* window)
{
    SdlWindow* self = Self(window);
    sdl_detail::DisplayNoteWindowGone(window);
    SDL_DestroyWindow(self->sdl);
    delete self;
    sdl_detail::ReleaseVideo();
}

void Show(Window* window, bool visible)
{
    SdlWindow* self = Self(window);
    if (visible) {
        SDL_ShowWindow(self->sdl);
        FitToRealFrame(self);
    } else {
        SDL_HideWindow(self->sdl);
    }
}

bool IsVisible(const Window* window) { return (SDL_GetWindowFlags(Self(window)->sdl) & SDL_WINDOW_SHOWN) != 0; }

void ClientSize(const Window* window, int* width, int* height) { SDL_GetWindowSize(Self(window)->sdl, width, height); }

void ClientOrigin(const Window* window, int* x, int* y) { SDL_GetWindowPosition(Self(window)->sdl, x, y); }

void Frame(const Window* window, int* left, int* top, int* right, int* bottom)
{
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
    events->push_back({type, window, window ? window->owner : nullptr, virtualKey});
}

void Poll(std::vector<WindowEvent>* events)
{
    if (!sdl_detail::VideoRunning())
        return;
    bool windowClosed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // SDL also says this after the last window's close button; one request is enough then.
            if (!windowClosed)
                Add(events, WindowEventType::CloseRequested, nullptr);
            break;
        case SDL_WINDOWEVENT: {
            SdlWindow* window = Find(event.window.windowID);
            if (!window)
                break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                windowClosed = true;
                Add(events, WindowEventType::CloseRequested, window);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (window->fullScreen)
                    sdl_detail::DisplayNoteFocus(window, false);
                Add(events, WindowEventType::FocusLost, window);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                if (window->fullScreen)
                    sdl_detail::DisplayNoteFocus(window, true);
                Add(events, WindowEventType::FocusGained, window);
            } else if (event.window.event == SDL_WINDOWEVENT_SHOWN) {
                FitToRealFrame(window);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SdlWindow* window = Find(event.key.windowID);
            const int virtualKey = sdl_detail::VirtualKeyOfScancode(event.key.keysym.scancode);
            if (virtualKey == 0)
                break;
            const bool down = event.type == SDL_KEYDOWN;
            Add(events, down ? WindowEventType::KeyDown : WindowEventType::KeyUp, window, virtualKey);
            // Alt+F4 closes the window even where no window manager turns it into a close.
            if (down && !event.key.repeat && virtualKey == vk::F4 && (event.key.keysym.mod & KMOD_ALT)) {
                windowClosed = true;
                Add(events, WindowEventType::CloseRequested, window);
            }
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace

extern const WindowDriver g_sdlWindows = {
    "sdl", Create, Destroy, Show, IsVisible, ClientSize, ClientOrigin, Frame, Native, Poll,
};

}  // namespace fennic::backend
