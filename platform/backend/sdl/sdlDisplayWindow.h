// What the SDL window service tells the SDL display (private to the SDL backend).
#pragma once

#include "platform/backend/window.h"

namespace fennic::backend::sdl_detail {

// The window was shown, uncovered or resized: what it showed may be gone, so the frame is drawn again.
void DisplayNoteExposed(const Window* window);
// The window is about to go: the display drops its renderer for it first.
void DisplayNoteWindowGone(const Window* window);

}  // namespace fennic::backend::sdl_detail
