// SDL reached through one table of its functions, filled from libSDL2 when the SDL backend is first used,
// so that a program on another backend never loads SDL (private to the SDL backend). Included in place
// of <SDL.h> and after any other SDL header: the backend calls SDL by its own names, through the table.
#pragma once

#include <SDL.h>

#include <string>

// Every SDL function the backend calls; a call to one not listed fails to link.
#define FENNIC_SDL_FUNCTIONS(X)  \
    X(SDL_AddEventWatch)         \
    X(SDL_CloseAudioDevice)      \
    X(SDL_CreateRenderer)        \
    X(SDL_CreateTexture)         \
    X(SDL_CreateWindow)          \
    X(SDL_DelEventWatch)         \
    X(SDL_DestroyRenderer)       \
    X(SDL_DestroyTexture)        \
    X(SDL_DestroyWindow)         \
    X(SDL_GL_CreateContext)      \
    X(SDL_GL_DeleteContext)      \
    X(SDL_GL_GetProcAddress)     \
    X(SDL_GL_MakeCurrent)        \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetDesktopDisplayMode) \
    X(SDL_GetDisplayBounds)      \
    X(SDL_GetError)              \
    X(SDL_GetKeyboardState)      \
    X(SDL_GetWindowBordersSize)  \
    X(SDL_GetWindowData)         \
    X(SDL_GetWindowFlags)        \
    X(SDL_GetWindowFromID)       \
    X(SDL_GetWindowPosition)     \
    X(SDL_GetWindowSize)         \
    X(SDL_HideWindow)            \
    X(SDL_InitSubSystem)         \
    X(SDL_OpenAudioDevice)       \
    X(SDL_PauseAudioDevice)      \
    X(SDL_PollEvent)             \
    X(SDL_PushEvent)             \
    X(SDL_QuitSubSystem)         \
    X(SDL_RaiseWindow)           \
    X(SDL_RegisterEvents)        \
    X(SDL_RenderClear)           \
    X(SDL_RenderCopy)            \
    X(SDL_RenderPresent)         \
    X(SDL_RenderSetLogicalSize)  \
    X(SDL_SetHint)               \
    X(SDL_SetRenderDrawColor)    \
    X(SDL_SetTextureBlendMode)   \
    X(SDL_SetWindowData)         \
    X(SDL_SetWindowFullscreen)   \
    X(SDL_SetWindowPosition)     \
    X(SDL_SetWindowSize)         \
    X(SDL_ShowCursor)            \
    X(SDL_ShowWindow)            \
    X(SDL_UpdateTexture)         \
    X(SDL_WaitEventTimeout)

namespace fennic::backend::sdl_detail {

struct SdlFunctions {
#define FENNIC_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    FENNIC_SDL_FUNCTIONS(FENNIC_SDL_MEMBER)
#undef FENNIC_SDL_MEMBER
};

// The library the backend loads.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The process's table: filled once by LoadSdl, read only afterwards.
extern SdlFunctions g_sdl;

// Fills *functions from the library named; false with a message that says how to mend it, and
// *functions untouched. The library stays loaded once it has served.
bool LoadSdlFunctions(const char* library, SdlFunctions* functions, std::string* error);

}  // namespace fennic::backend::sdl_detail

// A call by SDL's name goes through the table (a name is not expanded again inside its own macro).
// The loader itself, which names the table's members, asks for the names to be left alone.
#ifndef FENNIC_SDL_OWN_NAMES
#define SDL_AddEventWatch (::fennic::backend::sdl_detail::g_sdl.SDL_AddEventWatch)
#define SDL_CloseAudioDevice (::fennic::backend::sdl_detail::g_sdl.SDL_CloseAudioDevice)
#define SDL_CreateRenderer (::fennic::backend::sdl_detail::g_sdl.SDL_CreateRenderer)
#define SDL_CreateTexture (::fennic::backend::sdl_detail::g_sdl.SDL_CreateTexture)
#define SDL_CreateWindow (::fennic::backend::sdl_detail::g_sdl.SDL_CreateWindow)
#define SDL_DelEventWatch (::fennic::backend::sdl_detail::g_sdl.SDL_DelEventWatch)
#define SDL_DestroyRenderer (::fennic::backend::sdl_detail::g_sdl.SDL_DestroyRenderer)
#define SDL_DestroyTexture (::fennic::backend::sdl_detail::g_sdl.SDL_DestroyTexture)
#define SDL_DestroyWindow (::fennic::backend::sdl_detail::g_sdl.SDL_DestroyWindow)
#define SDL_GL_CreateContext (::fennic::backend::sdl_detail::g_sdl.SDL_GL_CreateContext)
#define SDL_GL_DeleteContext (::fennic::backend::sdl_detail::g_sdl.SDL_GL_DeleteContext)
#define SDL_GL_GetProcAddress (::fennic::backend::sdl_detail::g_sdl.SDL_GL_GetProcAddress)
#define SDL_GL_MakeCurrent (::fennic::backend::sdl_detail::g_sdl.SDL_GL_MakeCurrent)
#define SDL_GetCurrentVideoDriver (::fennic::backend::sdl_detail::g_sdl.SDL_GetCurrentVideoDriver)
#define SDL_GetDesktopDisplayMode (::fennic::backend::sdl_detail::g_sdl.SDL_GetDesktopDisplayMode)
#define SDL_GetDisplayBounds (::fennic::backend::sdl_detail::g_sdl.SDL_GetDisplayBounds)
#define SDL_GetError (::fennic::backend::sdl_detail::g_sdl.SDL_GetError)
#define SDL_GetKeyboardState (::fennic::backend::sdl_detail::g_sdl.SDL_GetKeyboardState)
#define SDL_GetWindowBordersSize (::fennic::backend::sdl_detail::g_sdl.SDL_GetWindowBordersSize)
#define SDL_GetWindowData (::fennic::backend::sdl_detail::g_sdl.SDL_GetWindowData)
#define SDL_GetWindowFlags (::fennic::backend::sdl_detail::g_sdl.SDL_GetWindowFlags)
#define SDL_GetWindowFromID (::fennic::backend::sdl_detail::g_sdl.SDL_GetWindowFromID)
#define SDL_GetWindowPosition (::fennic::backend::sdl_detail::g_sdl.SDL_GetWindowPosition)
#define SDL_GetWindowSize (::fennic::backend::sdl_detail::g_sdl.SDL_GetWindowSize)
#define SDL_HideWindow (::fennic::backend::sdl_detail::g_sdl.SDL_HideWindow)
#define SDL_InitSubSystem (::fennic::backend::sdl_detail::g_sdl.SDL_InitSubSystem)
#define SDL_OpenAudioDevice (::fennic::backend::sdl_detail::g_sdl.SDL_OpenAudioDevice)
#define SDL_PauseAudioDevice (::fennic::backend::sdl_detail::g_sdl.SDL_PauseAudioDevice)
#define SDL_PollEvent (::fennic::backend::sdl_detail::g_sdl.SDL_PollEvent)
#define SDL_PushEvent (::fennic::backend::sdl_detail::g_sdl.SDL_PushEvent)
#define SDL_QuitSubSystem (::fennic::backend::sdl_detail::g_sdl.SDL_QuitSubSystem)
#define SDL_RaiseWindow (::fennic::backend::sdl_detail::g_sdl.SDL_RaiseWindow)
#define SDL_RegisterEvents (::fennic::backend::sdl_detail::g_sdl.SDL_RegisterEvents)
#define SDL_RenderClear (::fennic::backend::sdl_detail::g_sdl.SDL_RenderClear)
#define SDL_RenderCopy (::fennic::backend::sdl_detail::g_sdl.SDL_RenderCopy)
#define SDL_RenderPresent (::fennic::backend::sdl_detail::g_sdl.SDL_RenderPresent)
#define SDL_RenderSetLogicalSize (::fennic::backend::sdl_detail::g_sdl.SDL_RenderSetLogicalSize)
#define SDL_SetHint (::fennic::backend::sdl_detail::g_sdl.SDL_SetHint)
#define SDL_SetRenderDrawColor (::fennic::backend::sdl_detail::g_sdl.SDL_SetRenderDrawColor)
#define SDL_SetTextureBlendMode (::fennic::backend::sdl_detail::g_sdl.SDL_SetTextureBlendMode)
#define SDL_SetWindowData (::fennic::backend::sdl_detail::g_sdl.SDL_SetWindowData)
#define SDL_SetWindowFullscreen (::fennic::backend::sdl_detail::g_sdl.SDL_SetWindowFullscreen)
#define SDL_SetWindowPosition (::fennic::backend::sdl_detail::g_sdl.SDL_SetWindowPosition)
#define SDL_SetWindowSize (::fennic::backend::sdl_detail::g_sdl.SDL_SetWindowSize)
#define SDL_ShowCursor (::fennic::backend::sdl_detail::g_sdl.SDL_ShowCursor)
#define SDL_ShowWindow (::fennic::backend::sdl_detail::g_sdl.SDL_ShowWindow)
#define SDL_UpdateTexture (::fennic::backend::sdl_detail::g_sdl.SDL_UpdateTexture)
#define SDL_WaitEventTimeout (::fennic::backend::sdl_detail::g_sdl.SDL_WaitEventTimeout)
#endif
