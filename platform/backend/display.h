// The machine display: the work every backend shares (sessions, the pixel layout, buffers, losses of the
// surfaces), done once here above each backend's device, which does only what it alone can.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend/pixelLayout.h"

namespace fennic::backend {

struct Window;

// Pixel memory made by the display: 16 bits per pixel, rows pitch bytes apart.
struct PixelBuffer {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    bool videoMemory = false;  // where the backend says it put the buffer
};

// One surface's worth of buffers: one, or a flip chain's front and back ones.
struct BufferRequest {
    int width = 0;
    int height = 0;
    int count = 1;
    bool primary = false;
    bool flipChain = false;
    bool demandVideoMemory = false;
};

// Where a device puts the buffers of one request.
struct BufferPlacement {
    int pitchPadding = 0;  // even bytes beyond width x 2 in each row
    bool videoMemory = true;
};

enum class DisplayStatus { Ok, NoVideoMemory, NoMemory, Failed, BadMode };

// One backend's display device. The shared layer calls it without holding a lock of its own, so a
// device may call back into the shared layer.
struct DisplayDriver {
    const char* name;
    // Every session of a display object opens and closes the device; first and last say whether it
    // is the first session to open or the last to close. False, with the reason, when there is no
    // display to open.
    bool (*open)(bool first, std::string* error);
    void (*close)(bool last);
    void (*desktopSize)(int* width, int* height);
    // The window the display belongs to, and whether it takes the whole screen (null: none).
    DisplayStatus (*attachWindow)(Window* window, bool exclusive);
    // Full-screen mode size, already checked; there is no real mode switch, the picture is scaled to
    // the screen. May be null.
    void (*setMode)(int width, int height);
    // Gives the desktop back: leaves full screen and hides what was taken.
    void (*restoreMode)();
    // Where the buffers of a request go, or why they cannot be made. Null: no padding, video memory.
    DisplayStatus (*place)(const BufferRequest& request, BufferPlacement* placement);
    // Shows a buffer: full screen the front of the flip chain, windowed the desktop-sized primary of
    // which the window's client area is shown.
    void (*present)(const PixelBuffer& shown);
};

// The device of the backend in use (backend.h).
const DisplayDriver& Display();

// The display as the stand-ins use it (display.cpp).
namespace display {

// One session per display object; the first one takes the pixel layout chosen for the process.
bool Open(std::string* error);
void Close();
PixelLayout Layout();
void DesktopSize(int* width, int* height);
DisplayStatus AttachWindow(Window* window, bool exclusive);
// BadMode for anything but a positive size of 16 bits per pixel that a buffer could have.
DisplayStatus SetMode(int width, int height, int bits);
void RestoreMode();
// Fills out[0 .. request.count - 1] with zeroed buffers, or fills nothing and says why.
DisplayStatus Allocate(const BufferRequest& request, PixelBuffer* out);
void Release(PixelBuffer* buffers, int count);
// How many times the machine has taken the surfaces away; surfaces made or restored before the
// latest time are lost.
std::uint32_t Losses();
// Whether lost surfaces can be given back now (not while a full-screen window lacks the focus).
bool MayRestore();
void Present(const PixelBuffer& shown);

// What the window service and the backends tell it.
// A full-screen window lost or regained the focus: losing it takes the surfaces away.
void NoteFocus(const Window* window, bool gained);
// The window is about to go; the display forgets it.
void NoteWindowGone(const Window* window);
// Takes every surface away now, as the machine would.
void LoseSurfaces();
// The focus counts as back, whichever window lost it.
void ForgetFocusLoss();

}  // namespace display
}  // namespace fennic::backend
