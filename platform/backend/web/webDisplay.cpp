// The page's display: memory surfaces as headless keeps them, each present drawn on the page's canvas.
#include <emscripten.h>

#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/web/webPage.h"
#include "platform/backend/web/webWindow.h"

namespace fennic::backend {

extern const DisplayDriver g_headlessDisplay;

namespace {

// The page's script puts the RGBA bytes on the canvas (putImageData).
EM_JS(void, PageDraw, (const std::uint8_t* rgba, int width, int height), {
    if (Module.lumivane)
        Module.lumivane.draw(rgba, width, height);
});

bool Open(std::string* error) { return g_headlessDisplay.open(error); }
void Close()
{
    web::SetKeyWindow(nullptr);
    g_headlessDisplay.close();
}
PixelLayout Layout() { return g_headlessDisplay.layout(); }
void DesktopSize(int* width, int* height) { g_headlessDisplay.desktopSize(width, height); }

DisplayStatus AttachWindow(Window* window, bool exclusive)
{
    web::SetKeyWindow(window);
    return g_headlessDisplay.attachWindow(window, exclusive);
}

DisplayStatus SetMode(int width, int height, int bits) { return g_headlessDisplay.setMode(width, height, bits); }
void RestoreMode() { g_headlessDisplay.restoreMode(); }
DisplayStatus Allocate(const BufferRequest& request, PixelBuffer* out)
{
    return g_headlessDisplay.allocate(request, out);
}
void Release(PixelBuffer* buffers, int count) { g_headlessDisplay.release(buffers, count); }
std::uint32_t Losses() { return g_headlessDisplay.losses(); }
bool MayRestore() { return g_headlessDisplay.mayRestore(); }

void Present(const PixelBuffer& shown)
{
    web::DrawOnPage(shown.pixels, shown.width, shown.height, shown.pitch, MasksOf(Layout()));
}

}  // namespace

extern const DisplayDriver g_webDisplay = {
    "web",       Open,     Close,   Layout, DesktopSize, AttachWindow, SetMode,
    RestoreMode, Allocate, Release, Losses, MayRestore,  Present,
};

namespace web {

void DrawOnPage(const std::uint8_t* pixels, int width, int height, int pitch, const PixelMasks& masks)
{
    static std::vector<std::uint8_t> rgba;
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 2)
        return;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const PixelChannels channels = ChannelsOf(masks);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t widened = WidenPixel(row[2 * x] | (row[2 * x + 1] << 8), channels);
            *out++ = static_cast<std::uint8_t>(widened >> 16);
            *out++ = static_cast<std::uint8_t>(widened >> 8);
            *out++ = static_cast<std::uint8_t>(widened);
            *out++ = 0xFF;
        }
    }
    PageDraw(rgba.data(), width, height);
}

}  // namespace web
}  // namespace fennic::backend
