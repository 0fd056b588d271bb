// SDL's keyboard state and cursor, read through virtual-key codes. The video thread notes the keys
// after each pump; the program's thread reads that note.
#include "platform/backend/sdl/sdlLibrary.h"

#include <array>
#include <atomic>

#include "platform/backend/input.h"
#include "platform/backend/sdl/sdlVideo.h"
#include "platform/backend/sdl/sdlWindowKeys.h"

namespace fennic::backend {
namespace {

std::array<std::atomic<bool>, SDL_NUM_SCANCODES> g_held{};

bool SdlKeyDown(int virtualKey)
{
    SDL_Scancode codes[2];
    const int count = sdl_detail::ScancodesOfVirtualKey(virtualKey, codes);
    for (int i = 0; i < count; ++i) {
        if (codes[i] >= 0 && codes[i] < SDL_NUM_SCANCODES && g_held[codes[i]].load(std::memory_order_relaxed))
            return true;
    }
    return false;
}

std::atomic<bool> g_cursorHidden{false};

void SdlSetCursorVisible(bool visible)
{
    g_cursorHidden.store(!visible);
    sdl_detail::RunOnVideoThread([] { sdl_detail::ApplyCursorState(); });
}

}  // namespace

namespace sdl_detail {

void NoteKeyboardState()
{
    int length = 0;
    const Uint8* state = SDL_GetKeyboardState(&length);
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        g_held[code].store(state && code < length && state[code] != 0, std::memory_order_relaxed);
}

void ApplyCursorState()
{
    if (!g_cursorHidden.load()) {
        SDL_ShowCursor(SDL_ENABLE);
        return;
    }
    // SDL only redefines the windows' cursors when its own state changes: shown for a moment, so that
    // hiding it reaches every window that exists now.
    if (SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE)
        SDL_ShowCursor(SDL_ENABLE);
    SDL_ShowCursor(SDL_DISABLE);
}

void ForgetKeyboardState()
{
    for (std::atomic<bool>& held : g_held)
        held.store(false, std::memory_order_relaxed);
}

}  // namespace sdl_detail

extern const InputDriver g_sdlInput = {"sdl", SdlKeyDown, SdlSetCursorVisible};

}  // namespace fennic::backend
