// SDL scancodes to virtual-key codes and back (private to the SDL backend).
#pragma once

#include "platform/backend/sdl/sdlLibrary.h"

namespace fennic::backend::sdl_detail {

// The virtual-key code of a physical key, or 0 for keys without one.
int VirtualKeyOfScancode(SDL_Scancode scancode);
// The physical keys (at most two: left and right) that give the code; returns how many.
int ScancodesOfVirtualKey(int virtualKey, SDL_Scancode out[2]);

}  // namespace fennic::backend::sdl_detail
