// A trial start of SDL's video, to learn whether a display can be opened at all.
#include <cstdlib>

#include "platform/backend/sdl/sdlVideo.h"
#include "platform/backend/videoProbe.h"

namespace fennic::backend {

bool CanOpenSdlDisplay(std::string* why)
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        if (why)
            *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    std::string error;
    if (!sdl_detail::AcquireVideo(&error)) {
        // The caller says it was the display that failed; SDL's own words are the news.
        const std::string said = sdl_detail::kNoDisplay;
        if (why)
            *why = error.compare(0, said.size(), said) == 0 ? error.substr(said.size()) : error;
        return false;
    }
    sdl_detail::ReleaseVideo();
    return true;
}

}  // namespace fennic::backend
