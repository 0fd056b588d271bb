// Keyboard, cursor and tick-count calls over the backend's input service and clock.
#include "platform/win32/input.h"

#include <atomic>

#include "platform/backend/clock.h"
#include "platform/backend/input.h"

namespace {
std::atomic<int> g_cursorCount{0};
}

SHORT GetAsyncKeyState(int virtualKey)
{
    return fennic::backend::KeyDown(virtualKey) ? static_cast<SHORT>(0x8000) : static_cast<SHORT>(0);
}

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
