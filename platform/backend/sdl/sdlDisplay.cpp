// The SDL display: memory surfaces shown through a texture of the display's own 16-bit format.
#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/sdl/sdlDisplayWindow.h"
#include "platform/backend/sdl/sdlVideo.h"
#include "platform/backend/window.h"

namespace fennic::backend {
namespace {

constexpr int kLargestSide = 16384;

struct SdlDisplay {
    std::mutex lock;
    int sessions = 0;
    PixelLayout layout = PixelLayout::Rgb565;
    Window* window = nullptr;
    bool exclusive = false;
    int modeWidth = 0;
    int modeHeight = 0;
    std::uint32_t losses = 0;
    bool focusLost = false;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    std::vector<std::uint32_t> converted;  // 6-5-5 frames widened to 8-8-8
    bool warned = false;
};

SdlDisplay& State()
{
    static SdlDisplay state;
    return state;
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

void DropRenderer(SdlDisplay& state)
{
    if (state.texture)
        SDL_DestroyTexture(state.texture);
    if (state.renderer)
        SDL_DestroyRenderer(state.renderer);
    state.texture = nullptr;
    state.renderer = nullptr;
    state.textureWidth = state.textureHeight = 0;
}

// Gives the screen back: leaves full screen and hides the window that held it.
void GiveBack(SdlDisplay& state)
{
    if (state.window && state.exclusive) {
        SDL_Window* native = NativeOf(state.window);
        SDL_SetWindowFullscreen(native, 0);
        SDL_HideWindow(native);
    }
    DropRenderer(state);
    state.exclusive = false;
    state.focusLost = false;
    state.modeWidth = state.modeHeight = 0;
}

void Warn(SdlDisplay& state, const char* what)
{
    if (!state.warned)
        std::fprintf(stderr, "fennic: %s: %s\n", what, SDL_GetError());
    state.warned = true;
}

bool Ready(SdlDisplay& state, int width, int height)
{
    SDL_Window* native = NativeOf(state.window);
    if (!native)
        return false;
    if (!state.renderer) {
        // No vertical-sync wait: the program paces its own frames.
        state.renderer = SDL_CreateRenderer(native, -1, 0);
        if (!state.renderer)
            state.renderer = SDL_CreateRenderer(native, -1, SDL_RENDERER_SOFTWARE);
        if (!state.renderer) {
            Warn(state, "cannot draw in the window");
            return false;
        }
    }
    if (!state.texture || state.textureWidth != width || state.textureHeight != height) {
        if (state.texture)
            SDL_DestroyTexture(state.texture);
        state.texture =
            SDL_CreateTexture(state.renderer, TextureFormat(state.layout), SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!state.texture) {
            Warn(state, "cannot make the screen texture");
            return false;
        }
        SDL_SetTextureBlendMode(state.texture, SDL_BLENDMODE_NONE);
        state.textureWidth = width;
        state.textureHeight = height;
    }
    return true;
}

// Puts a width x height block of 16-bit pixels into the texture at (x, y).
void Upload(SdlDisplay& state, const std::uint8_t* pixels, int pitch, int x, int y, int width, int height)
{
    const SDL_Rect area{x, y, width, height};
    if (state.layout != PixelLayout::Rgb655) {
        SDL_UpdateTexture(state.texture, &area, pixels, pitch);
        return;
    }
    // 6-5-5: red in bits 10-15, green in 5-9, blue in 0-4.
    state.converted.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(row) * pitch;
        std::uint32_t* out = &state.converted[static_cast<std::size_t>(row) * width];
        for (int column = 0; column < width; ++column) {
            const std::uint32_t p = in[2 * column] | (in[2 * column + 1] << 8);
            const std::uint32_t red = ((p >> 10) & 0x3F) << 2;
            const std::uint32_t green = ((p >> 5) & 0x1F) << 3;
            const std::uint32_t blue = (p & 0x1F) << 3;
            out[column] = (red << 16) | (green << 8) | blue;
        }
    }
    SDL_UpdateTexture(state.texture, &area, state.converted.data(), width * 4);
}

bool Open(std::string* error)
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!sdl_detail::AcquireVideo(error))
        return false;
    if (state.sessions++ == 0) {
        state.layout = ChosenPixelLayout();
        state.warned = false;
    }
    return true;
}

void Close()
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.sessions == 0)
        return;
    if (--state.sessions == 0) {
        GiveBack(state);
        state.window = nullptr;
    }
    sdl_detail::ReleaseVideo();
}

PixelLayout Layout()
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.layout;
}

void DesktopSize(int* width, int* height)
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        *width = mode.w;
        *height = mode.h;
    } else {
        *width = 640;
        *height = 480;
    }
}

DisplayStatus AttachWindow(Window* window, bool exclusive)
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (window != state.window) {
        if (state.exclusive)
            GiveBack(state);
        DropRenderer(state);
    }
    state.window = window;
    state.focusLost = false;
    if (!window) {
        state.exclusive = false;
        return DisplayStatus::Ok;
    }
    SDL_Window* native = NativeOf(window);
    if (exclusive) {
        if ((SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN_DESKTOP &&
            SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return DisplayStatus::Failed;
        SDL_ShowWindow(native);
        SDL_RaiseWindow(native);
    } else if (state.exclusive) {
        SDL_SetWindowFullscreen(native, 0);
    }
    state.exclusive = exclusive;
    return DisplayStatus::Ok;
}

DisplayStatus SetMode(int width, int height, int bits)
{
    if (bits != 16 || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
        return DisplayStatus::BadMode;
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.modeWidth = width;
    state.modeHeight = height;
    return DisplayStatus::Ok;
}

void RestoreMode()
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    GiveBack(state);
}

void Release(PixelBuffer* buffers, int count)
{
    for (int i = 0; i < count; ++i) {
        delete[] buffers[i].pixels;
        buffers[i] = PixelBuffer{};
    }
}

DisplayStatus Allocate(const BufferRequest& request, PixelBuffer* out)
{
    if (request.count < 1 || request.width <= 0 || request.height <= 0 || request.width > kLargestSide ||
        request.height > kLargestSide)
        return DisplayStatus::Failed;
    const int pitch = request.width * 2;
    for (int i = 0; i < request.count; ++i) {
        std::uint8_t* pixels = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(pitch) * request.height]();
        if (!pixels) {
            Release(out, i);
            return DisplayStatus::NoMemory;
        }
        out[i] = PixelBuffer{pixels, request.width, request.height, pitch, true};
    }
    return DisplayStatus::Ok;
}

std::uint32_t Losses()
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.losses;
}

bool MayRestore()
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return !state.focusLost;
}

void Present(const PixelBuffer& shown)
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.window || !shown.pixels)
        return;
    if (state.exclusive) {
        if (!Ready(state, shown.width, shown.height))
            return;
        const int logicalWidth = state.modeWidth > 0 ? state.modeWidth : shown.width;
        const int logicalHeight = state.modeHeight > 0 ? state.modeHeight : shown.height;
        SDL_RenderSetLogicalSize(state.renderer, logicalWidth, logicalHeight);
        Upload(state, shown.pixels, shown.pitch, 0, 0, shown.width, shown.height);
    } else {
        // The primary is the desktop; the window shows the part of it under its client area.
        int x, y, width, height;
        GetClientOrigin(state.window, &x, &y);
        GetClientSize(state.window, &width, &height);
        if (width <= 0 || height <= 0 || !Ready(state, width, height))
            return;
        SDL_RenderSetLogicalSize(state.renderer, 0, 0);
        const int left = x < 0 ? 0 : x;
        const int top = y < 0 ? 0 : y;
        const int right = x + width < shown.width ? x + width : shown.width;
        const int bottom = y + height < shown.height ? y + height : shown.height;
        if (right > left && bottom > top)
            Upload(state, shown.pixels + static_cast<std::ptrdiff_t>(top) * shown.pitch + left * 2, shown.pitch,
                   left - x, top - y, right - left, bottom - top);
    }
    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    SDL_RenderClear(state.renderer);
    SDL_RenderCopy(state.renderer, state.texture, nullptr, nullptr);
    SDL_RenderPresent(state.renderer);
}

}  // namespace

namespace sdl_detail {

void DisplayNoteFocus(const Window* window, bool gained)
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (window != state.window || !state.exclusive)
        return;
    if (gained) {
        state.focusLost = false;
    } else if (!state.focusLost) {
        state.focusLost = true;
        ++state.losses;
    }
}

void DisplayNoteWindowGone(const Window* window)
{
    SdlDisplay& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (window != state.window)
        return;
    DropRenderer(state);
    state.window = nullptr;
    state.exclusive = false;
    state.focusLost = false;
}

}  // namespace sdl_detail

extern const DisplayDriver g_sdlDisplay = {
    "sdl",       Open,     Close,   Layout, DesktopSize, AttachWindow, SetMode,
    RestoreMode, Allocate, Release, Losses, MayRestore,  Present,
};

}  // namespace fennic::backend
