// The headless display: memory surfaces, injected faults and presented frames handed to a listener.
#include "platform/backend/display.h"
#include "platform/backend/headless/headlessClock.h"
#include "platform/backend/headless/headlessDisplayState.h"

namespace fennic::backend {
namespace headless_detail {

DisplayState& State()
{
    static DisplayState state;
    return state;
}

// Counts one presented frame and hands it to the listener (headlessDisplayFrames.cpp).
void DeliverFrame(const PixelBuffer& shown);

}  // namespace headless_detail

namespace {

using headless_detail::DisplayState;
using headless_detail::State;

constexpr int kLargestSide = 16384;

bool Open(bool, std::string*) { return true; }

void Close(bool) {}

void DesktopSize(int* width, int* height)
{
    DisplayState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    *width = state.desktopWidth;
    *height = state.desktopHeight;
}

DisplayStatus AttachWindow(Window*, bool) { return DisplayStatus::Ok; }

void RestoreMode() {}

// The faults decide: a creation made to fail, video memory refused, rows padded.
DisplayStatus Place(const BufferRequest& request, BufferPlacement* placement)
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
        placement->videoMemory = false;
    }
    placement->pitchPadding = state.pitchPadding;
    return DisplayStatus::Ok;
}

void Present(const PixelBuffer& shown)
{
    headless_detail::DeliverFrame(shown);
    virtual_clock::EndStep();
}

}  // namespace

extern const DisplayDriver g_headlessDisplay = {
    "headless", Open, Close, DesktopSize, AttachWindow, nullptr, RestoreMode, Place, Present,
};

namespace headless {

void LoseAllSurfaces() { display::LoseSurfaces(); }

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
    state.refuseVideoMemory = false;
    state.pitchPadding = 0;
    state.failCountdown = 0;
    state.failEvery = false;
    state.listener = nullptr;
    state.listenerContext = nullptr;
    state.presents = 0;
    display::ForgetFocusLoss();
}

}  // namespace headless
}  // namespace fennic::backend
