// Presented frames: counted and handed to the listener as they are, in the display's own layout.
#include "platform/backend/headless/headlessDisplayState.h"

namespace fennic::backend {
namespace headless {

void SetFrameListener(FrameListener listener, void* context)
{
    headless_detail::DisplayState& state = headless_detail::State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.listener = listener;
    state.listenerContext = listener ? context : nullptr;
}

std::uint32_t PresentedFrames()
{
    headless_detail::DisplayState& state = headless_detail::State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.presents;
}

}  // namespace headless

namespace headless_detail {

void DeliverFrame(const PixelBuffer& shown)
{
    headless::FrameListener listener;
    void* context;
    headless::Frame frame{shown.pixels, shown.width, shown.height, shown.pitch, MasksOf(display::Layout()), 0};
    {
        DisplayState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        frame.index = state.presents++;
        listener = state.listener;
        context = state.listenerContext;
    }
    if (listener)
        listener(context, frame);
}

}  // namespace headless_detail
}  // namespace fennic::backend
