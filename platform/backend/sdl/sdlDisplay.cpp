// The SDL display: a renderer and a texture in the display's own 16-bit format per window.
#include "platform/backend/sdl/sdlDisplayWindow.h"

namespace fennic::backend::sdl_detail {

void DisplayNoteFocus(const Window*, bool) {}

void DisplayNoteWindowGone(const Window*) {}

}  // namespace fennic::backend::sdl_detail
