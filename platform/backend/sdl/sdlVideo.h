// SDL's video subsystem, shared by the window and display services (private to the SDL backend).
#pragma once

#include <string>

namespace fennic::backend::sdl_detail {

// Starts SDL video for one more user; false (with SDL's reason) when no display can be opened.
bool AcquireVideo(std::string* error);
// One user fewer; the subsystem stops with the last one.
void ReleaseVideo();
bool VideoRunning();

}  // namespace fennic::backend::sdl_detail
