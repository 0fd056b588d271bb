// SDL's keyboard state and cursor, read through virtual-key codes.
#include <SDL.h>

#include "platform/backend/input.h"

namespace fennic::backend {
namespace {

// The scancodes that make up one virtual key (left and right modifier keys count as one).
int Scancodes(int virtualKey, SDL_Scancode out[2])
{
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        out[0] = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'));
        return 1;
    }
    if (virtualKey >= '1' && virtualKey <= '9') {
        out[0] = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'));
        return 1;
    }
    if (virtualKey >= 0x70 && virtualKey <= 0x7B) {  // F1..F12
        out[0] = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (virtualKey - 0x70));
        return 1;
    }
    switch (virtualKey) {
    case '0': out[0] = SDL_SCANCODE_0; return 1;
    case 0x08: out[0] = SDL_SCANCODE_BACKSPACE; return 1;
    case 0x09: out[0] = SDL_SCANCODE_TAB; return 1;
    case 0x0D: out[0] = SDL_SCANCODE_RETURN; out[1] = SDL_SCANCODE_KP_ENTER; return 2;
    case 0x10: out[0] = SDL_SCANCODE_LSHIFT; out[1] = SDL_SCANCODE_RSHIFT; return 2;
    case 0x11: out[0] = SDL_SCANCODE_LCTRL; out[1] = SDL_SCANCODE_RCTRL; return 2;
    case 0x12: out[0] = SDL_SCANCODE_LALT; out[1] = SDL_SCANCODE_RALT; return 2;
    case 0x13: out[0] = SDL_SCANCODE_PAUSE; return 1;
    case 0x1B: out[0] = SDL_SCANCODE_ESCAPE; return 1;
    case 0x20: out[0] = SDL_SCANCODE_SPACE; return 1;
    case 0x21: out[0] = SDL_SCANCODE_PAGEUP; return 1;
    case 0x22: out[0] = SDL_SCANCODE_PAGEDOWN; return 1;
    case 0x23: out[0] = SDL_SCANCODE_END; return 1;
    case 0x24: out[0] = SDL_SCANCODE_HOME; return 1;
    case 0x25: out[0] = SDL_SCANCODE_LEFT; return 1;
    case 0x26: out[0] = SDL_SCANCODE_UP; return 1;
    case 0x27: out[0] = SDL_SCANCODE_RIGHT; return 1;
    case 0x28: out[0] = SDL_SCANCODE_DOWN; return 1;
    case 0x2D: out[0] = SDL_SCANCODE_INSERT; return 1;
    case 0x2E: out[0] = SDL_SCANCODE_DELETE; return 1;
    default: return 0;
    }
}

bool SdlKeyDown(int virtualKey)
{
    SDL_Scancode codes[2];
    int count = Scancodes(virtualKey, codes);
    if (count == 0)
        return false;
    // The state is what the last event pump saw; the program's message loop pumps every turn.
    int length = 0;
    const Uint8* state = SDL_GetKeyboardState(&length);
    for (int i = 0; i < count; ++i) {
        if (state && codes[i] < length && state[codes[i]])
            return true;
    }
    return false;
}

void SdlSetCursorVisible(bool visible)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

extern const InputDriver g_sdlInput = {"sdl", SdlKeyDown, SdlSetCursorVisible};

}  // namespace fennic::backend
