// The SDL display: a renderer and a texture in the display's own 16-bit format per window.
#include "platform/backend/display.h"
#include "platform/backend/sdl/sdlDisplayWindow.h"

namespace fennic::backend {
namespace sdl_detail {

void DisplayNoteFocus(const Window*, bool) {}

void DisplayNoteWindowGone(const Window*) {}

}  // namespace sdl_detail

namespace {
bool Open(std::string* error)
{
    if (error)
        *error = "not yet";
    return false;
}
void Close() {}
PixelLayout Layout() { return PixelLayout::Rgb565; }
void DesktopSize(int* w, int* h) { *w = *h = 0; }
DisplayStatus AttachWindow(Window*, bool) { return DisplayStatus::Failed; }
DisplayStatus SetMode(int, int, int) { return DisplayStatus::Failed; }
void RestoreMode() {}
DisplayStatus Allocate(const BufferRequest&, PixelBuffer*) { return DisplayStatus::Failed; }
void Release(PixelBuffer*, int) {}
std::uint32_t Losses() { return 0; }
bool MayRestore() { return true; }
void Present(const PixelBuffer&) {}
}  // namespace

extern const DisplayDriver g_sdlDisplay = {
    "sdl", Open, Close, Layout, DesktopSize, AttachWindow, SetMode, RestoreMode, Allocate, Release, Losses,
    MayRestore, Present,
};

}  // namespace fennic::backend
