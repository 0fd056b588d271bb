// The page's display device: memory surfaces as the shared layer keeps them, each present drawn on the canvas.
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

// The shared layer keeps the surfaces in memory; the device only hands presents to the canvas and
// tells the key table which window the page's keys go to.
bool Open(bool first, std::string* error) { return g_headlessDisplay.open(first, error); }
void Close(bool last)
{
    if (last)
        web::SetKeyWindow(nullptr);
    g_headlessDisplay.close(last);
}
void DesktopSize(int* width, int* height) { g_headlessDisplay.desktopSize(width, height); }

DisplayStatus AttachWindow(Window* window, bool exclusive)
{
    web::SetKeyWindow(window);
    return g_headlessDisplay.attachWindow(window, exclusive);
}

void RestoreMode() {}

void Present(const PixelBuffer& shown)
{
    web::DrawOnPage(shown.pixels, shown.width, shown.height, shown.pitch, MasksOf(display::Layout()));
}

}  // namespace

// No padding, no refusals: the canvas takes any buffer.
extern const DisplayDriver g_webDisplay = {
    "web", Open, Close, DesktopSize, AttachWindow, nullptr, RestoreMode, nullptr, Present,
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
