// The SDL display: memory surfaces shown through a texture of the display's own 16-bit format, drawn
// on the video thread by the renderer sdlRenderer.cpp chooses.
#include "platform/backend/sdl/sdlLibrary.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/sdl/sdlDisplayWindow.h"
#include "platform/backend/sdl/sdlRenderer.h"
#include "platform/backend/sdl/sdlVideo.h"
#include "platform/backend/window.h"

namespace fennic::backend {
namespace {

// A frame handed over by the program's thread: the block of the shown buffer that reaches the
// window, and where it goes in the texture.
struct Frame {
    std::vector<std::uint8_t> pixels;  // height rows of width * 2 bytes
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int logicalWidth = 0;  // the letterboxed size full screen; 0 windowed
    int logicalHeight = 0;
    Window* window = nullptr;
    bool waiting = false;
};

struct SdlDisplay {
    // Guards everything up to the video thread's own part below.
    std::mutex lock;
    Window* window = nullptr;
    bool exclusive = false;
    int modeWidth = 0;
    int modeHeight = 0;
    bool warned = false;
    bool exposed = false;  // the window may have lost what it showed
    Frame handedOver;

    // The video thread's own.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Uint32 textureFormat = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    std::vector<std::uint32_t> converted;  // 6-5-5 frames widened to 8-8-8
    Frame showing;
    bool onScreen = false;  // showing is what the window holds: a frame equal to it needs no drawing
};

// Whether the two frames put the same pixels in the same place of the same window.
bool SameFrame(const Frame& a, const Frame& b)
{
    return a.window == b.window && a.width == b.width && a.height == b.height && a.x == b.x && a.y == b.y &&
           a.textureWidth == b.textureWidth && a.textureHeight == b.textureHeight && a.logicalWidth == b.logicalWidth &&
           a.logicalHeight == b.logicalHeight && a.pixels == b.pixels;
}

// Never destroyed: the video thread may still be drawing while a program exits without closing.
SdlDisplay& State()
{
    static SdlDisplay* state = new SdlDisplay;
    return *state;
}

SDL_Window* NativeOf(const Window* window) { return static_cast<SDL_Window*>(NativeWindowHandle(window)); }

// The texture format that holds the layout's pixels as they are. 6-5-5 has no SDL format of its
// own: those frames are widened to 8-8-8 here, each channel shifted up with its low bits zero.
Uint32 TextureFormat(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Rgb565:
        return SDL_PIXELFORMAT_RGB565;
    case PixelLayout::Rgb555:
        return SDL_PIXELFORMAT_RGB555;
    case PixelLayout::Rgb4444:
        return SDL_PIXELFORMAT_RGB444;  // the top four bits are no channel's, so they are ignored
    case PixelLayout::Bgr555:
        return SDL_PIXELFORMAT_BGR555;
    case PixelLayout::Rgb655:
        break;
    }
    return SDL_PIXELFORMAT_RGB888;
}

// Video thread, from here to Present.
void DropRenderer(SdlDisplay& state)
{
    if (state.texture)
        SDL_DestroyTexture(state.texture);
    if (state.renderer)
        SDL_DestroyRenderer(state.renderer);
    state.texture = nullptr;
    state.renderer = nullptr;
    state.textureWidth = state.textureHeight = 0;
    state.onScreen = false;
}

// Gives the screen back: leaves full screen and hides the window that held it. Holds the lock.
void GiveBack(SdlDisplay& state)
{
    if (state.window && state.exclusive) {
        SDL_Window* native = NativeOf(state.window);
        SDL_SetWindowFullscreen(native, 0);
        SDL_HideWindow(native);
    }
    DropRenderer(state);
    state.handedOver.waiting = false;
    state.exclusive = false;
    state.modeWidth = state.modeHeight = 0;
}

void Warn(SdlDisplay& state, const char* what)
{
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.warned)
        std::fprintf(stderr, "fennic: %s: %s\n", what, SDL_GetError());
    state.warned = true;
}

bool Ready(SdlDisplay& state, SDL_Window* native, Uint32 format, int width, int height)
{
    if (!native)
        return false;
    if (!state.renderer) {
        // No vertical-sync wait: the program paces its own frames.
        state.renderer = sdl_detail::CreateScreenRenderer(native);
        if (!state.renderer) {
            Warn(state, "cannot draw in the window");
            return false;
        }
        // An OpenGL renderer makes the native window anew, which loses a hidden cursor.
        sdl_detail::ApplyCursorState();
    }
    if (!state.texture || state.textureFormat != format || state.textureWidth != width ||
        state.textureHeight != height) {
        if (state.texture)
            SDL_DestroyTexture(state.texture);
        state.texture = SDL_CreateTexture(state.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!state.texture) {
            state.textureWidth = state.textureHeight = 0;
            Warn(state, "cannot make the screen texture");
            return false;
        }
        SDL_SetTextureBlendMode(state.texture, SDL_BLENDMODE_NONE);
        state.textureFormat = format;
        state.textureWidth = width;
        state.textureHeight = height;
    }
    return true;
}

// Puts the frame's block of 16-bit pixels into the texture.
void Upload(SdlDisplay& state, PixelLayout layout, const Frame& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return;
    const SDL_Rect area{frame.x, frame.y, frame.width, frame.height};
    const int pitch = frame.width * 2;
    if (layout != PixelLayout::Rgb655) {
        SDL_UpdateTexture(state.texture, &area, frame.pixels.data(), pitch);
        return;
    }
    const PixelChannels channels = ChannelsOf(MasksOf(layout));
    const std::size_t count = static_cast<std::size_t>(frame.width) * frame.height;
    state.converted.resize(count);
    const std::uint8_t* in = frame.pixels.data();
    for (std::size_t i = 0; i < count; ++i)
        state.converted[i] = WidenPixel(in[2 * i] | (in[2 * i + 1] << 8), channels);
    SDL_UpdateTexture(state.texture, &area, state.converted.data(), frame.width * 4);
}

bool Open(bool first, std::string* error)
{
    if (!sdl_detail::AcquireVideo(error))
        return false;
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (first)
        state.warned = false;
    return true;
}

void Close(bool last)
{
    SdlDisplay& state = State();
    if (last) {
        sdl_detail::RunOnVideoThread([&] {
            std::lock_guard<std::mutex> guard(state.lock);
            GiveBack(state);
            state.window = nullptr;
        });
    }
    sdl_detail::ReleaseVideo();
}

void DesktopSize(int* width, int* height)
{
    *width = 640;
    *height = 480;
    sdl_detail::RunOnVideoThread([&] {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            *width = mode.w;
            *height = mode.h;
        }
    });
}

DisplayStatus AttachWindow(Window* window, bool exclusive)
{
    SdlDisplay& state = State();
    DisplayStatus status = DisplayStatus::Ok;
    sdl_detail::RunOnVideoThread([&] {
        std::lock_guard<std::mutex> guard(state.lock);
        if (window != state.window) {
            if (state.exclusive)
                GiveBack(state);
            DropRenderer(state);
            state.handedOver.waiting = false;
        }
        state.window = window;
        if (!window) {
            state.exclusive = false;
            return;
        }
        SDL_Window* native = NativeOf(window);
        if (exclusive) {
            if ((SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN_DESKTOP &&
                SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                status = DisplayStatus::Failed;
                return;
            }
            SDL_ShowWindow(native);
            SDL_RaiseWindow(native);
        } else if (state.exclusive) {
            SDL_SetWindowFullscreen(native, 0);
        }
        state.exclusive = exclusive;
    });
    return status;
}

void SetMode(int width, int height)
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.modeWidth = width;
    state.modeHeight = height;
}

void RestoreMode()
{
    SdlDisplay& state = State();
    sdl_detail::RunOnVideoThread([&] {
        std::lock_guard<std::mutex> guard(state.lock);
        GiveBack(state);
    });
}

// Copies the part of the buffer that reaches the window and hands it to the video thread, which
// puts it on the screen while the program goes on: a present costs the program one copy.
void Present(const PixelBuffer& shown)
{
    SdlDisplay& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.window || !shown.pixels)
            return;
        Frame& frame = state.handedOver;
        int left = 0, top = 0, right = shown.width, bottom = shown.height;
        if (state.exclusive) {
            frame.x = frame.y = 0;
            frame.textureWidth = shown.width;
            frame.textureHeight = shown.height;
            frame.logicalWidth = state.modeWidth > 0 ? state.modeWidth : shown.width;
            frame.logicalHeight = state.modeHeight > 0 ? state.modeHeight : shown.height;
        } else {
            // The primary is the desktop; the window shows the part of it under its client area.
            int x, y, width, height;
            GetClientOrigin(state.window, &x, &y);
            GetClientSize(state.window, &width, &height);
            if (width <= 0 || height <= 0)
                return;
            left = x < 0 ? 0 : x;
            top = y < 0 ? 0 : y;
            right = x + width < shown.width ? x + width : shown.width;
            bottom = y + height < shown.height ? y + height : shown.height;
            frame.x = left - x;
            frame.y = top - y;
            frame.textureWidth = width;
            frame.textureHeight = height;
            frame.logicalWidth = frame.logicalHeight = 0;
        }
        frame.width = right > left ? right - left : 0;
        frame.height = bottom > top ? bottom - top : 0;
        const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 2;
        frame.pixels.resize(rowBytes * frame.height);
        for (int row = 0; row < frame.height; ++row)
            std::memcpy(frame.pixels.data() + row * rowBytes,
                        shown.pixels + static_cast<std::ptrdiff_t>(top + row) * shown.pitch + left * 2, rowBytes);
        frame.window = state.window;
        frame.waiting = true;
    }
    sdl_detail::WakeVideoThread();
}

}  // namespace

namespace sdl_detail {

void ShowWaitingFrame()
{
    SdlDisplay& state = State();
    SDL_Window* native = nullptr;
    const PixelLayout layout = display::Layout();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        const bool fresh = state.handedOver.waiting && state.handedOver.window == state.window;
        if (fresh) {
            // Most steps of a show put up the frame already there; drawing it again costs the most.
            if (!SameFrame(state.handedOver, state.showing))
                state.onScreen = false;
            std::swap(state.showing, state.handedOver);
            state.handedOver.waiting = false;
        }
        if (state.exposed)
            state.onScreen = false;
        state.exposed = false;
        if (state.onScreen || !state.showing.window || state.showing.window != state.window)
            return;
        native = NativeOf(state.window);
    }
    const Frame& frame = state.showing;
    if (!Ready(state, native, TextureFormat(layout), frame.textureWidth, frame.textureHeight))
        return;
    state.onScreen = true;
    SDL_RenderSetLogicalSize(state.renderer, frame.logicalWidth, frame.logicalHeight);
    Upload(state, layout, frame);
    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    SDL_RenderClear(state.renderer);
    SDL_RenderCopy(state.renderer, state.texture, nullptr, nullptr);
    SDL_RenderPresent(state.renderer);
}

void DisplayNoteExposed(const Window* window)
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (window == state.window)
        state.exposed = true;
}

void DisplayNoteWindowGone(const Window* window)
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (window != state.window)
        return;
    DropRenderer(state);
    state.handedOver.waiting = false;
    state.window = nullptr;
    state.exclusive = false;
}

}  // namespace sdl_detail

extern const DisplayDriver g_sdlDisplay = {
    "sdl", Open, Close, DesktopSize, AttachWindow, SetMode, RestoreMode, nullptr, Present,
};

}  // namespace fennic::backend
