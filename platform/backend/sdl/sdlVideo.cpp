// Reference-counted start and stop of SDL's video subsystem; audio is started elsewhere on its own.
#include "platform/backend/sdl/sdlVideo.h"

#include <SDL.h>

#include <mutex>

namespace fennic::backend::sdl_detail {
namespace {

std::mutex g_lock;
int g_users = 0;

}  // namespace

bool AcquireVideo(std::string* error)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_users == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error)
                *error = std::string("SDL cannot open a display: ") + SDL_GetError();
            return false;
        }
    }
    ++g_users;
    return true;
}

void ReleaseVideo()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_users == 0)
        return;
    if (--g_users == 0)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool VideoRunning()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_users > 0;
}

}  // namespace fennic::backend::sdl_detail
