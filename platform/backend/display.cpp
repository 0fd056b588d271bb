// Dispatch of the display to the current backend.
#include "platform/backend/display.h"

#include "platform/backend/backend.h"

namespace fennic::backend {

extern const DisplayDriver g_headlessDisplay;
extern const DisplayDriver g_sdlDisplay;

const DisplayDriver& Display() { return Current() == Kind::Headless ? g_headlessDisplay : g_sdlDisplay; }

}  // namespace fennic::backend
