// The machine display behind one table of functions: memory surfaces headless, an SDL window on sdl.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend/pixelLayout.h"

namespace fennic::backend {

struct Window;

// Pixel memory owned by the backend: 16 bits per pixel, rows pitch bytes apart.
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

enum class DisplayStatus { Ok, NoVideoMemory, NoMemory, Failed, BadMode };

struct DisplayDriver {
    const char* name;
    // One session per display object; false, with the reason, when there is no display to open.
    bool (*open)(std::string* error);
    void (*close)();
    PixelLayout (*layout)();
    void (*desktopSize)(int* width, int* height);
    // The window the display belongs to, and whether it takes the whole screen (null: none).
    DisplayStatus (*attachWindow)(Window* window, bool exclusive);
    // Full-screen mode size; there is no real mode switch, the picture is scaled to the screen.
    DisplayStatus (*setMode)(int width, int height, int bits);
    // Gives the desktop back: leaves full screen and hides what was taken.
    void (*restoreMode)();
    // Fills out[0 .. request.count - 1], or fills nothing and says why.
    DisplayStatus (*allocate)(const BufferRequest& request, PixelBuffer* out);
    void (*release)(PixelBuffer* buffers, int count);
    // How many times the machine has taken the surfaces away; surfaces made or restored before
    // the latest time are lost.
    std::uint32_t (*losses)();
    // Whether lost surfaces can be given back now (not while a full-screen window lacks the focus).
    bool (*mayRestore)();
    // Shows a buffer: full screen the front of the flip chain, windowed the desktop-sized primary
    // of which the window's client area is shown.
    void (*present)(const PixelBuffer& shown);
};

// The driver of the backend in use (backend.h).
const DisplayDriver& Display();

}  // namespace fennic::backend
