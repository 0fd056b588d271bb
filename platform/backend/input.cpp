// Dispatch of keyboard and cursor calls to the current backend.
#include "platform/backend/input.h"

#include <atomic>

#include "platform/backend/backend.h"

namespace fennic::backend {

extern const InputDriver g_headlessInput;
extern const InputDriver g_sdlInput;

namespace {
std::atomic<bool> g_cursorVisible{true};
}

const InputDriver& Input() { return Current() == Kind::Headless ? g_headlessInput : g_sdlInput; }

bool KeyDown(int virtualKey) { return Input().keyDown(virtualKey); }

void SetCursorVisible(bool visible)
{
    g_cursorVisible = visible;
    Input().setCursorVisible(visible);
}

bool CursorVisible() { return g_cursorVisible; }

}  // namespace fennic::backend
