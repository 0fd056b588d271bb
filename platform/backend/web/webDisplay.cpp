// The page's display device: memory surfaces as the shared layer keeps them, each present drawn on the canvas.
#include <emscripten.h>

#include <cstring>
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
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 2)
        return;
    // Every 16-bit value's RGBA bytes (as the canvas's memory holds them), made once per layout: a
    // present is then one look-up a pixel.
    static std::vector<std::uint32_t> table;
    static PixelMasks tableMasks{};
    if (table.empty() || std::memcmp(&tableMasks, &masks, sizeof masks) != 0) {
        const PixelChannels channels = ChannelsOf(masks);
        table.resize(1 << 16);
        for (std::uint32_t value = 0; value < table.size(); ++value) {
            const std::uint32_t widened = WidenPixel(value, channels);
            // Little-endian memory: red first, then green, blue and an opaque alpha.
            table[value] = ((widened >> 16) & 0xFF) | (widened & 0xFF00) | ((widened & 0xFF) << 16) | 0xFF000000u;
        }
        tableMasks = masks;
    }
    static std::vector<std::uint32_t> rgba;
    rgba.resize(static_cast<std::size_t>(width) * height);
    std::uint32_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < width; ++x)
            *out++ = table[row[2 * x] | (row[2 * x + 1] << 8)];
    }
    PageDraw(reinterpret_cast<const std::uint8_t*>(rgba.data()), width, height);
}

}  // namespace web
}  // namespace fennic::backend
