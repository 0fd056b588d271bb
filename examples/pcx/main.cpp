// fennic-pcx [FILE.pcx]: loads a PCX picture into a 16-bit page and shows it in the middle of the display.
// Without a file it writes a picture of its own first (with FxPcxEncoder) and shows that.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "gfx/fxDD.h"
#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "gfx/fxSurfacePage.h"
#include "image/fxPcxDecoder.h"
#include "image/fxPcxEncoder.h"
#include "platform/win32/sync.h"
#include "platform/win32/window.h"

namespace {

constexpr INT kWidth = 640, kHeight = 480;

// 320 x 240 in true colour: eight colour bars over a grey ramp.
bool WritePicture(const std::string& path)
{
    const INT width = 320, height = 240;
    std::vector<BYTE> rgb(width * height * 3);
    for (INT y = 0; y < height; ++y)
        for (INT x = 0; x < width; ++x) {
            BYTE* pixel = &rgb[(y * width + x) * 3];
            const int bar = x * 8 / width;
            const BYTE grey = static_cast<BYTE>(x * 255 / (width - 1));
            pixel[0] = y < height / 2 ? (bar & 4 ? 255 : 0) : grey;
            pixel[1] = y < height / 2 ? (bar & 2 ? 255 : 0) : grey;
            pixel[2] = y < height / 2 ? (bar & 1 ? 255 : 0) : grey;
        }
    FxPcxEncoder encoder;
    if (!encoder.EncodeRGB24(path.c_str(), rgb.data(), width, height)) {
        std::fprintf(stderr, "fennic-pcx: %s\n", encoder.GetError().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string file = argc > 1 ? argv[1] : "";
    std::string own;
    if (file.empty()) {
        own = (std::filesystem::temp_directory_path() / ("fennic-pcx-" + std::to_string(getpid()) + ".pcx")).string();
        if (!WritePicture(own))
            return 1;
        file = own;
    }

    // The display comes first: it sets the pixel layout that the decoder converts into.
    HWND window = CreateWindowExA(0, "fennic", "fennic-pcx", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                  nullptr, nullptr, nullptr, nullptr);
    FxDD display;
    FxSurfacePage back;
    if (!window || !display.CreateDirectDraw() || !display.CreateDisplay(window, kWidth, kHeight, 16, TRUE) ||
        !back.Attach(display.GetBackSurface())) {
        std::fprintf(stderr, "fennic-pcx: cannot open the display (FENNIC_BACKEND=headless runs without one)\n");
        return 1;
    }

    // The header gives the size; the page is made to fit and the picture decoded into it.
    FxPcxDecoder decoder;
    SIZE size{};
    INT bits = 0;
    FxPage picture;
    const bool read = decoder.GetInfo(file.c_str(), size, bits) && size.cx > 0 && size.cx <= kWidth &&
                      size.cy > 0 && size.cy <= kHeight && picture.Create(size.cx, size.cy, 16) &&
                      decoder.DecodeFile(&picture, file.c_str(), nullptr);
    if (!own.empty())
        std::filesystem::remove(own);
    if (!read) {
        std::fprintf(stderr, "fennic-pcx: cannot show \"%s\": it must be a PCX picture of at most 640 x 480\n",
                     file.c_str());
        return 1;
    }

    // Black around the picture, the picture in the middle, for two seconds.
    const INT left = (kWidth - size.cx) / 2, top = (kHeight - size.cy) / 2;
    for (int step = 0; step < 40; ++step) {
        if (BYTE* target = back.Lock()) {
            const BYTE* source = picture.Lock();
            for (INT y = 0; y < kHeight; ++y) {
                BYTE* row = target + y * back.GetPitch();
                std::memset(row, 0, kWidth * 2);
                if (y >= top && y < top + size.cy)
                    std::memcpy(row + left * 2, source + (y - top) * size.cx * 2, size.cx * 2);
            }
            picture.Unlock();
            back.Unlock();
        }
        display.Flip(DDFLIP_WAIT);
        Sleep(50);
    }
    const WORD bar = reinterpret_cast<const WORD*>(picture.Lock())[size.cy / 4 * size.cx + size.cx * 3 / 16];
    picture.Unlock();
    std::printf("fennic-pcx: showed %s (%ld x %ld, %d bits); its second bar is #%06x\n",
                own.empty() ? file.c_str() : "a picture of its own", static_cast<long>(size.cx),
                static_cast<long>(size.cy), bits, static_cast<unsigned>(FxSplitTable[bar]));
    back.Detach();
    display.ReleaseDisplay();
    ReleaseWindowHandle(window);
    return 0;
}
