// Keyboard, cursor and tick-count calls of the window system.
#pragma once

#include "platform/win32/winTypes.h"

// Virtual-key codes the program and the framework use.
#ifndef VK_ESCAPE
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F12 0x7B
#endif

// The most significant bit (0x8000) is set while the key is down at the moment of the call, and also
// once for a press that the window system reported since the last call even if the key is up again:
// a quick tap between two looks still counts.
SHORT GetAsyncKeyState(int virtualKey);

// Raises (TRUE) or lowers (FALSE) the cursor's display counter and returns the new count.
// The cursor shows while the count is 0 or more; it starts at 0.
int ShowCursor(BOOL show);

namespace fennic::win32 {
// The message layer reports each key press the window system delivers.
void NoteKeyPressed(int virtualKey);
// Forgets the presses noted and not yet seen.
void ForgetKeyPresses();
}  // namespace fennic::win32

// Milliseconds since an arbitrary start, in 32 bits that wrap around.
DWORD GetTickCount();
