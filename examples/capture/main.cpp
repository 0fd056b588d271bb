// fennic-capture [FILE.pcx]: steps a moving bar on the headless backend's virtual clock and captures
// the frame presented at step 10 as a PCX picture (default: capture.pcx in the working folder).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/fxDD.h"
#include "gfx/fxPixelFormat.h"
#include "gfx/fxSurfacePage.h"
#include "image/fxPcxEncoder.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headlessControl.h"
#include "platform/win32/input.h"
#include "platform/win32/sync.h"
#include "platform/win32/window.h"

namespace headless = fennic::backend::headless;

namespace {

constexpr INT kWidth = 640, kHeight = 480;
constexpr std::uint32_t kCaptured = 10;  // the step whose frame is kept

// Hears every presented frame and keeps one as R, G, B bytes.
struct Capture {
    std::vector<BYTE> rgb;
};

void Listen(void* context, const headless::Frame& frame)
{
    if (frame.index != kCaptured)
        return;
    auto& rgb = static_cast<Capture*>(context)->rgb;
    rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            WORD pixel;
            std::memcpy(&pixel, frame.pixels + y * frame.pitch + x * 2, 2);
            const DWORD split = FxSplitTable[pixel];
            BYTE* out = &rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
            out[0] = static_cast<BYTE>(split >> 16);
            out[1] = static_cast<BYTE>(split >> 8);
            out[2] = static_cast<BYTE>(split);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "capture.pcx";
    // Headless: memory surfaces and a virtual clock, so every run gives the same frames.
    if (!fennic::backend::Choose(fennic::backend::Kind::Headless)) {
        std::fprintf(stderr, "fennic-capture: another backend is in use\n");
        return 1;
    }
    Capture capture;
    headless::SetFrameListener(Listen, &capture);

    HWND window = CreateWindowExA(0, "fennic", "fennic-capture", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                  nullptr, nullptr, nullptr, nullptr);
    FxDD display;
    FxSurfacePage back;
    if (!window || !display.CreateDirectDraw() || !display.CreateDisplay(window, kWidth, kHeight, 16, TRUE) ||
        !back.Attach(display.GetBackSurface())) {
        std::fprintf(stderr, "fennic-capture: cannot open the headless display\n");
        return 1;
    }

    // Each step of 50 ms draws a white bar 16 pixels further right on dark blue, then flips.
    const DWORD start = GetTickCount();
    const WORD background = static_cast<WORD>(FxRGBToPixel(0, 0, 96));
    const WORD bar = static_cast<WORD>(FxRGBToPixel(255, 255, 255));
    for (std::uint32_t step = 0; step <= kCaptured; ++step) {
        const DWORD stepStart = GetTickCount();
        if (BYTE* bits = back.Lock()) {
            for (INT y = 0; y < kHeight; ++y) {
                auto* row = reinterpret_cast<WORD*>(bits + y * back.GetPitch());
                for (INT x = 0; x < kWidth; ++x)
                    row[x] = x / 16 == static_cast<INT>(step) ? bar : background;
            }
            back.Unlock();
        }
        while (GetTickCount() - stepStart < 50)  // on the virtual clock this costs no real time
            Sleep(1);
        display.Flip(DDFLIP_WAIT);
    }
    const DWORD elapsed = GetTickCount() - start;
    headless::SetFrameListener(nullptr, nullptr);
    back.Detach();
    display.ReleaseDisplay();
    ReleaseWindowHandle(window);

    FxPcxEncoder encoder;
    if (capture.rgb.empty() || !encoder.EncodeRGB24(out.c_str(), capture.rgb.data(), kWidth, kHeight)) {
        std::fprintf(stderr, "fennic-capture: cannot write \"%s\": %s\n", out.c_str(), encoder.GetError().c_str());
        return 1;
    }
    const BYTE* pixel = &capture.rgb[(kHeight / 2 * kWidth + kCaptured * 16) * 3];
    std::printf("fennic-capture: %u frames in %lu steps of 50 ms; frame %u written to %s, bar at x=%u is #%02x%02x%02x\n",
                headless::PresentedFrames(), static_cast<unsigned long>(elapsed / 50), kCaptured, out.c_str(),
                kCaptured * 16, pixel[0], pixel[1], pixel[2]);
    return 0;
}
