// The page's keyboard: key events of the page held in a table, and key messages for the show's window.
#include <emscripten.h>

#include "platform/backend/headless/headlessControl.h"
#include "platform/backend/input.h"
#include "platform/backend/web/webWindow.h"

namespace fennic::backend {
namespace {

constexpr int kKeys = 256;

// Held now, and pressed since last asked: a key pressed and let go while the step slept still counts
// once, since the page's events arrive only between steps.
bool g_held[kKeys];
bool g_pressed[kKeys];
Window* g_keyWindow = nullptr;

bool PageKeyDown(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= kKeys)
        return false;
    const bool down = g_held[virtualKey] || g_pressed[virtualKey];
    g_pressed[virtualKey] = false;
    return down;
}

// The page shows or hides the cursor over the canvas.
EM_JS(void, PageCursor, (int visible), {
    if (Module.lumivane)
        Module.lumivane.cursor(visible);
});

void PageSetCursor(bool visible) { PageCursor(visible ? 1 : 0); }

}  // namespace

extern const InputDriver g_webInput = {"web", PageKeyDown, PageSetCursor};

namespace web {
void SetKeyWindow(Window* window) { g_keyWindow = window; }
}  // namespace web
}  // namespace fennic::backend

// Called by the page for each key event, with the key's virtual-key code.
extern "C" EMSCRIPTEN_KEEPALIVE void lumivane_web_key(int virtualKey, int down)
{
    using namespace fennic::backend;
    if (virtualKey <= 0 || virtualKey >= kKeys)
        return;
    g_held[virtualKey] = down != 0;
    if (down)
        g_pressed[virtualKey] = true;
    if (g_keyWindow)
        headless::InjectWindowEvent(g_keyWindow, down ? WindowEventType::KeyDown : WindowEventType::KeyUp, virtualKey);
}
