// The headless display: memory surfaces, injected faults and presented frames handed to a listener.
#include <new>

#include "platform/backend/headless/headlessClock.h"
#include "platform/backend/headless/headlessDisplayState.h"
#include "platform/backend/headless/headlessDisplayWindow.h"

namespace fennic::backend {
namespace headless_detail {

DisplayState& State()
{
    static DisplayState state;
    return state;
}

void DisplayNoteFocus(const Window* window, bool gained)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (window != state.window || !state.exclusive)
        return;
    if (gained) {
        state.focusLost = false;
    } else {
        state.focusLost = true;
        ++state.losses;
    }
}

void DisplayNoteWindowGone(const Window* window)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (window == state.window) {
        state.window = nullptr;
        state.exclusive = false;
        state.focusLost = false;
    }
}

// Counts one presented frame and hands it to the listener (headlessDisplayFrames.cpp).
void DeliverFrame(const PixelBuffer& shown);

}  // namespace headless_detail

namespace {

using headless_detail::DisplayState;
using headless_detail::State;

constexpr int kLargestSide = 16384;

bool Open(std::string*)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.sessions++ == 0)
        state.layout = ChosenPixelLayout();
    return true;
}

void Close()
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.sessions > 0 && --state.sessions == 0) {
        state.window = nullptr;
        state.exclusive = false;
        state.focusLost = false;
    }
}

PixelLayout Layout()
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.layout;
}

void DesktopSize(int* width, int* height)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    *width = state.desktopWidth;
    *height = state.desktopHeight;
}

DisplayStatus AttachWindow(Window* window, bool exclusive)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.window = window;
    state.exclusive = exclusive && window;
    state.focusLost = false;
    return DisplayStatus::Ok;
}

DisplayStatus SetMode(int width, int height, int bits)
{
    if (bits != 16 || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
        return DisplayStatus::BadMode;
    return DisplayStatus::Ok;
}

void RestoreMode()
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.exclusive = false;
    state.focusLost = false;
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
    int padding;
    bool videoMemory = true;
    {
        DisplayState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        bool fail = state.failEvery;
        if (state.failCountdown > 0 && --state.failCountdown == 0)
            fail = true;
        if (fail)
            return DisplayStatus::Failed;
        if (request.flipChain && state.refuseVideoMemory) {
            if (request.demandVideoMemory)
                return DisplayStatus::NoVideoMemory;
            videoMemory = false;
        }
        padding = state.pitchPadding;
    }
    if (request.count < 1 || request.width <= 0 || request.height <= 0 || request.width > kLargestSide ||
        request.height > kLargestSide)
        return DisplayStatus::Failed;
    const int pitch = request.width * 2 + padding;
    for (int i = 0; i < request.count; ++i) {
        std::uint8_t* pixels = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(pitch) * request.height]();
        if (!pixels) {
            Release(out, i);
            return DisplayStatus::NoMemory;
        }
        out[i] = PixelBuffer{pixels, request.width, request.height, pitch, videoMemory};
    }
    return DisplayStatus::Ok;
}

std::uint32_t Losses()
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.losses;
}

bool MayRestore()
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return !state.focusLost;
}

void Present(const PixelBuffer& shown)
{
    headless_detail::DeliverFrame(shown);
    virtual_clock::EndStep();
}

}  // namespace

extern const DisplayDriver g_headlessDisplay = {
    "headless", Open,    Close,   Layout,     DesktopSize, AttachWindow, SetMode,
    RestoreMode, Allocate, Release, Losses, MayRestore,  Present,
};

namespace headless {

void LoseAllSurfaces()
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    ++state.losses;
}

void RefuseVideoMemory(bool refuse)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.refuseVideoMemory = refuse;
}

void PadPitch(int bytes)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.pitchPadding = bytes > 0 ? (bytes + 1) / 2 * 2 : 0;
}

void FailCreateSurface(int nth)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.failCountdown = nth > 0 ? nth : 0;
}

void FailEveryCreateSurface(bool fail)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.failEvery = fail;
}

void SetDesktopSize(int width, int height)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide) {
        state.desktopWidth = width;
        state.desktopHeight = height;
    }
}

void ResetDisplay()
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.desktopWidth = 640;
    state.desktopHeight = 480;
    state.focusLost = false;
    state.refuseVideoMemory = false;
    state.pitchPadding = 0;
    state.failCountdown = 0;
    state.failEvery = false;
    state.listener = nullptr;
    state.listenerContext = nullptr;
    state.presents = 0;
}

}  // namespace headless
}  // namespace fennic::backend
