// Whether the SDL backend could open a display on this machine, asked before the backend is chosen.
#pragma once

#include <string>

namespace fennic::backend {

// True when DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts; otherwise false with the reason.
// Leaves SDL's video as it found it.
bool CanOpenSdlDisplay(std::string* why);

}  // namespace fennic::backend
