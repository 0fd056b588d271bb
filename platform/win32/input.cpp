// Keyboard, cursor and tick-count calls over the backend's input service and clock.
#include "platform/win32/input.h"

#include <atomic>

#include "platform/backend/clock.h"
#include "platform/backend/input.h"

namespace {
std::atomic<int> g_cursorCount{0};
std::atomic<bool> g_pressed[256];
}  // namespace

SHORT GetAsyncKeyState(int virtualKey)
{
    bool down = fennic::backend::KeyDown(virtualKey);
    if (virtualKey >= 0 && virtualKey < 256 && g_pressed[virtualKey].exchange(false))
        down = true;
    return down ? static_cast<SHORT>(0x8000) : static_cast<SHORT>(0);
}

namespace fennic::win32 {

void NoteKeyPressed(int virtualKey)
{
    if (virtualKey >= 0 && virtualKey < 256)
        g_pressed[virtualKey] = true;
}

void ForgetKeyPresses()
{
    for (std::atomic<bool>& pressed : g_pressed)
        pressed = false;
}

}  // namespace fennic::win32

int ShowCursor(BOOL show)
{
    int before = g_cursorCount.load();
    int after = show ? before + 1 : before - 1;
    g_cursorCount = after;
    // The backend hears only the changes between shown and hidden.
    if ((before >= 0) != (after >= 0))
        fennic::backend::SetCursorVisible(after >= 0);
    return after;
}

DWORD GetTickCount() { return fennic::backend::ClockTicks(); }
