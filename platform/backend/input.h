// The machine keyboard and mouse cursor behind one table of functions: SDL's, or a scripted one headless.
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

// The headless keyboard: keys held by a script. Times are virtual-clock milliseconds
// (virtual_clock::Elapsed), so a script plays out the same on every run.
namespace scripted_keys {

// Holds or releases a key from now on.
void SetKey(int virtualKey, bool down);
// Holds a key from virtual time fromMs (inclusive) until untilMs (exclusive; 0 means for ever).
void HoldBetween(int virtualKey, std::uint64_t fromMs, std::uint64_t untilMs = 0);
// Releases every key and forgets every script.
void Reset();

}  // namespace scripted_keys
}  // namespace fennic::backend
