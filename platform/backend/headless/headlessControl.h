// What tests and the program's --capture option can do to the headless backend: inject window
// events, inject display faults, and hear every presented frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/window.h"

namespace fennic::backend::headless {

// Queues an event for the window; the next PumpWindowEvents delivers it. A focus loss of a
// full-screen window takes the display's surfaces away (and they cannot be restored until the
// focus comes back), as on a real machine.
void InjectWindowEvent(Window* window, WindowEventType type, int virtualKey = 0);
// Forgets every event injected and not yet delivered.
void DropInjectedWindowEvents();

// --- display faults (they stay until changed or ResetDisplay) ---

// Takes every surface away now; each reports lost until restored.
void LoseAllSurfaces();
// A flip chain that demands video memory is refused for want of it; one that does not demand it
// is put in system memory.
void RefuseVideoMemory(bool refuse);
// Every surface made from now on gets this many bytes beyond width x 2 in each row (rounded up
// to an even number).
void PadPitch(int bytes);
// The n-th surface creation from now fails (1: the next one); 0 cancels.
void FailCreateSurface(int nth);
// Every surface creation fails while set.
void FailEveryCreateSurface(bool fail);
// The desktop, which windowed displays draw on (640 x 480 unless set).
void SetDesktopSize(int width, int height);
// Faults off, listener gone, desktop 640 x 480, counters back to 0. The pixel layout
// is chosen with ChoosePixelLayout (display.h) or FENNIC_PIXEL_LAYOUT.
void ResetDisplay();

// --- presented frames ---

// A presented frame: the shown buffer in the display's 16-bit layout, valid during the call.
struct Frame {
    const std::uint8_t* pixels;
    int width;
    int height;
    int pitch;
    PixelMasks masks;
    std::uint32_t index;  // presents before this one since ResetDisplay
};

using FrameListener = void (*)(void* context, const Frame& frame);
// Hears every present, synchronously; null stops it.
void SetFrameListener(FrameListener listener, void* context);
// Presents since ResetDisplay.
std::uint32_t PresentedFrames();

}  // namespace fennic::backend::headless
