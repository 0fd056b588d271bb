// Uses the installed library: builds the tables for 5-6-5 and fills a page.
#include <cstdio>
#include <cstring>

#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"

int main()
{
    FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F);
    FxPage page;
    page.Create(4, 2, 16);
    BYTE* bits = page.Lock();
    std::memset(bits, 0, 16);
    page.Unlock();
    if (FxRGBToPixel(255, 255, 255) != 0xFFFF) {
        std::puts("wrong pixel");
        return 1;
    }
    std::puts("ok");
    return 0;
}
