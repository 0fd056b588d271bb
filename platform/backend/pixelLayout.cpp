// The table of pixel layouts and the choice of the one displays report.
#include "platform/backend/pixelLayout.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace fennic::backend {
namespace {

struct LayoutInfo {
    PixelLayout layout;
    const char* name;
    const char* title;
    PixelMasks masks;
};

const LayoutInfo kLayouts[] = {
    {PixelLayout::Rgb565, "565", "RGB_565", {0xF800, 0x07E0, 0x001F}},
    {PixelLayout::Rgb555, "555", "RGB_555", {0x7C00, 0x03E0, 0x001F}},
    {PixelLayout::Rgb655, "655", "RGB_655", {0xFC00, 0x03E0, 0x001F}},
    {PixelLayout::Rgb4444, "4444", "RGB_4444", {0x0F00, 0x00F0, 0x000F}},
    {PixelLayout::Bgr555, "bgr555", "BGR_555", {0x001F, 0x03E0, 0x7C00}},
};

std::mutex g_lock;
bool g_chosen = false;
PixelLayout g_choice = PixelLayout::Rgb565;
bool g_warned = false;

const LayoutInfo& InfoOf(PixelLayout layout)
{
    for (const LayoutInfo& info : kLayouts)
        if (info.layout == layout)
            return info;
    return kLayouts[0];
}

}  // namespace

PixelMasks MasksOf(PixelLayout layout) { return InfoOf(layout).masks; }

const char* PixelLayoutName(PixelLayout layout) { return InfoOf(layout).name; }

const char* PixelLayoutTitle(PixelLayout layout) { return InfoOf(layout).title; }

bool ParsePixelLayout(const std::string& name, PixelLayout* layout)
{
    for (const LayoutInfo& info : kLayouts) {
        if (name == info.name) {
            *layout = info.layout;
            return true;
        }
    }
    return false;
}

bool LayoutOfMasks(const PixelMasks& masks, PixelLayout* layout)
{
    for (const LayoutInfo& info : kLayouts) {
        if (info.masks.red == masks.red && info.masks.green == masks.green && info.masks.blue == masks.blue) {
            *layout = info.layout;
            return true;
        }
    }
    return false;
}

void ChoosePixelLayout(PixelLayout layout)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_chosen = true;
    g_choice = layout;
}

void ForgetPixelLayoutChoice()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_chosen = false;
}

PixelLayout ChosenPixelLayout()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_chosen)
        return g_choice;
    const char* name = std::getenv("FENNIC_PIXEL_LAYOUT");
    PixelLayout layout = PixelLayout::Rgb565;
    if (name && *name && !ParsePixelLayout(name, &layout)) {
        if (!g_warned)
            std::fprintf(stderr,
                         "fennic: FENNIC_PIXEL_LAYOUT=\"%s\" is not a layout (use 565, 555, 655, 4444 or bgr555); "
                         "using 565\n",
                         name);
        g_warned = true;
        layout = PixelLayout::Rgb565;
    }
    return layout;
}

}  // namespace fennic::backend
