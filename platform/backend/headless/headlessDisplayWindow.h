// What the headless window service tells the headless display (private to the headless backend).
#pragma once

#include "platform/backend/window.h"

namespace fennic::backend::headless_detail {

// A full-screen window lost or regained the focus.
void DisplayNoteFocus(const Window* window, bool gained);
// The window is about to go; the display forgets it.
void DisplayNoteWindowGone(const Window* window);

}  // namespace fennic::backend::headless_detail
