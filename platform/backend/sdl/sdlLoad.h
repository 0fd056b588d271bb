// Loading SDL for the SDL backend, once per process, when the backend is first chosen or used.
#pragma once

#include <string>

namespace fennic::backend::sdl_detail {

// Loads libSDL2 and fills the backend's table of its functions the first time; later calls give the same
// answer. False, with a message that says how to mend it in *why (when given), if it cannot be loaded.
bool LoadSdl(std::string* why);

}  // namespace fennic::backend::sdl_detail
