// fennic-page: opens the display and draws a page that blends two pictures through the blend tables.
#include <cstdio>
#include <cstring>

#include "gfx/fxDD.h"
#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "gfx/fxSurfacePage.h"
#include "platform/win32/sync.h"
#include "platform/win32/window.h"

namespace {

constexpr INT kWidth = 640, kHeight = 480;
constexpr int kSteps = 40;  // 2 seconds at 50 ms a step

// Every pixel of a 16-bit page from a function of (x, y) giving 8-bit red, green and blue.
template <class Colour>
void Paint(FxPage& page, Colour colour)
{
    auto* pixels = reinterpret_cast<WORD*>(page.Lock());
    for (INT y = 0; y < page.GetHeight(); ++y)
        for (INT x = 0; x < page.GetWidth(); ++x) {
            const DWORD rgb = colour(x, y);
            pixels[y * page.GetWidth() + x] = static_cast<WORD>(FxRGBToPixel(rgb >> 16, rgb >> 8, rgb));
        }
    page.Unlock();
}

// target = first blended towards second, level 0 (all first) at the left to 31 at the right. Each pixel
// is split into 8-bit channels, each channel blended through FxBlendTable, and joined again.
void Blend(FxPage& target, FxPage& first, FxPage& second)
{
    auto* out = reinterpret_cast<WORD*>(target.Lock());
    const auto* a = reinterpret_cast<const WORD*>(first.Lock());
    const auto* b = reinterpret_cast<const WORD*>(second.Lock());
    for (INT i = 0; i < kWidth * kHeight; ++i) {
        const DWORD level = static_cast<DWORD>(i % kWidth) * FX_BLEND_LEVELS / kWidth;
        const BYTE* table = FxBlendTable + level * 65536;
        const DWORD p = FxSplitTable[a[i]], q = FxSplitTable[b[i]];
        const BYTE red = table[((p >> 16) & 0xFF) * 256 + ((q >> 16) & 0xFF)];
        const BYTE green = table[((p >> 8) & 0xFF) * 256 + ((q >> 8) & 0xFF)];
        const BYTE blue = table[(p & 0xFF) * 256 + (q & 0xFF)];
        out[i] = static_cast<WORD>(FxJoinTable[FX_JOIN_RED][red] | FxJoinTable[FX_JOIN_GREEN][green] |
                                   FxJoinTable[FX_JOIN_BLUE][blue]);
    }
    second.Unlock();
    first.Unlock();
    target.Unlock();
}

// Copies a gapless page into the back buffer, row by row: the surface's rows may be further apart.
bool Show(FxDD& display, FxSurfacePage& back, FxPage& page)
{
    BYTE* target = back.Lock();
    if (!target)
        return false;  // lost: the next flip restores it
    const BYTE* source = page.Lock();
    for (INT y = 0; y < kHeight; ++y)
        std::memcpy(target + y * back.GetPitch(), source + y * kWidth * 2, kWidth * 2);
    page.Unlock();
    back.Unlock();
    return display.Flip(DDFLIP_WAIT);
}

}  // namespace

int main()
{
    // A pop-up over the whole screen, and the display in 640 x 480 at 16 bits. Creating the display
    // finds the pixel layout and builds the split, join and blend tables for it.
    HWND window = CreateWindowExA(0, "fennic", "fennic-page", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                  nullptr, nullptr, nullptr, nullptr);
    FxDD display;
    if (!window || !display.CreateDirectDraw() || !display.CreateDisplay(window, kWidth, kHeight, 16, TRUE)) {
        std::fprintf(stderr, "fennic-page: cannot open the display (FENNIC_BACKEND=headless runs without one)\n");
        return 1;
    }
    FxSurfacePage back;
    FxPage warm, cool, mix;
    if (!back.Attach(display.GetBackSurface()) || !warm.Create(kWidth, kHeight, 16) ||
        !cool.Create(kWidth, kHeight, 16) || !mix.Create(kWidth, kHeight, 16)) {
        std::fprintf(stderr, "fennic-page: cannot make the pages\n");
        return 1;
    }
    Paint(warm, [](INT x, INT y) { return 0xFF0000u | static_cast<DWORD>(x * 255 / kWidth) << 8 | (y & 32 ? 0x20u : 0u); });
    Paint(cool, [](INT, INT y) { return static_cast<DWORD>(y * 255 / kHeight) << 8 | 0xFFu; });
    Blend(mix, warm, cool);

    int shown = 0;
    for (int step = 0; step < kSteps; ++step) {
        shown += Show(display, back, mix) ? 1 : 0;
        Sleep(50);
    }
    const DWORD middle = FxSplitTable[reinterpret_cast<const WORD*>(mix.Lock())[kHeight / 2 * kWidth + kWidth / 2]];
    mix.Unlock();
    std::printf("fennic-page: layout R:%d G:%d B:%d; %d frames shown; the middle pixel is #%06x\n",
                FxPixelLayout.nRBits, FxPixelLayout.nGBits, FxPixelLayout.nBBits, shown,
                static_cast<unsigned>(middle));
    back.Detach();
    display.ReleaseDisplay();
    ReleaseWindowHandle(window);
    return shown == kSteps ? 0 : 1;
}
