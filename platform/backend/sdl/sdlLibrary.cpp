// The SDL backend's table of SDL functions, filled with dlopen and dlsym the first time it is needed.
#define FENNIC_SDL_OWN_NAMES
#include "platform/backend/sdl/sdlLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/backend/sdl/sdlLoad.h"

namespace fennic::backend::sdl_detail {

SdlFunctions g_sdl;

namespace {

constexpr const char* kMend =
    "; install libsdl2-2.0-0 (apt-get install libsdl2-2.0-0), or run with --headless (or "
    "FENNIC_BACKEND=headless) to show without it";

}  // namespace

bool LoadSdlFunctions(const char* library, SdlFunctions* functions, std::string* error)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* said = dlerror();
        *error = std::string("SDL cannot be loaded (") + (said ? said : library) + ")" + kMend;
        return false;
    }
    SdlFunctions found;
    const char* missing = nullptr;
#define FENNIC_SDL_LOOK_UP(name)                                                   \
    if (!missing) {                                                                \
        found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, #name)); \
        if (!found.name)                                                           \
            missing = #name;                                                       \
    }
    FENNIC_SDL_FUNCTIONS(FENNIC_SDL_LOOK_UP)
#undef FENNIC_SDL_LOOK_UP
    if (missing) {
        dlclose(handle);
        *error = std::string("SDL cannot be used: ") + library + " has no " + missing +
                 " (it is older than this program needs)" + kMend;
        return false;
    }
    *functions = found;
    return true;
}

bool LoadSdl(std::string* why)
{
    static std::mutex lock;
    static enum { kNotTried, kLoaded, kFailed } state = kNotTried;
    static std::string failure;
    std::lock_guard<std::mutex> guard(lock);
    if (state == kNotTried)
        state = LoadSdlFunctions(kSdlLibrary, &g_sdl, &failure) ? kLoaded : kFailed;
    if (state == kFailed && why)
        *why = failure;
    return state == kLoaded;
}

}  // namespace fennic::backend::sdl_detail
