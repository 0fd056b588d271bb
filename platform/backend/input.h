// The machine keyboard and mouse cursor behind one table of functions, one for each backend.
#pragma once

#include <cstdint>

namespace fennic::backend {

// One backend's input service. Keys are virtual-key codes (0x1B Escape, 0x41 'A', 0x70 F1 ...).
struct InputDriver {
    const char* name;
    bool (*keyDown)(int virtualKey);        // the key is held at this moment
    void (*setCursorVisible)(bool visible);  // shows or hides the mouse cursor over the program's windows
};

const InputDriver& Input();  // the driver of the backend in use (backend.h)

inline bool KeyDown(int virtualKey) { return Input().keyDown(virtualKey); }
void SetCursorVisible(bool visible);
// What the program last asked of the cursor (true until someone hides it).
bool CursorVisible();

}  // namespace fennic::backend
