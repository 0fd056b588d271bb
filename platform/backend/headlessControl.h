// What tests and the program's --capture option can do to the headless backend: inject window
// events, choose faults of the display, and capture every presented frame.
#pragma once

#include "platform/backend/window.h"

namespace fennic::backend::headless {

// Queues an event for the window; the next PumpWindowEvents delivers it. A focus loss of a
// full-screen window takes the display's surfaces away, as on a real machine.
void InjectWindowEvent(Window* window, WindowEventType type, int virtualKey = 0);
// Forgets every event injected and not yet delivered.
void DropInjectedWindowEvents();

}  // namespace fennic::backend::headless
