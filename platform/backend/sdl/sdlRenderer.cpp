// The choice of the window's renderer: SDL's accelerated one on a GPU, SDL's software one where the
// accelerated one would rasterize on the processor anyway (drawing a 640 x 480 frame through llvmpipe
// costs several times the plain copy into a shared-memory image that the software renderer does).
#include "platform/backend/sdl/sdlRenderer.h"

#include "platform/backend/sdl/sdlLibrary.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace fennic::backend::sdl_detail {

bool IsSoftwareRasterizer(const char* glRenderer)
{
    if (!glRenderer)
        return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"})
        if (std::strstr(glRenderer, name))
            return true;
    return false;
}

namespace {

// Whether OpenGL here rasterizes on the processor, asked once of a hidden window of its own: a renderer
// made on the show's window to find out would leave it an OpenGL window, whose image then costs more to
// put on the screen.
bool GlRunsOnTheProcessor()
{
    static const bool software = [] {
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!probe)
            return false;
        bool found = false;
        if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
            using GetString = const unsigned char* (*)(unsigned int);
            constexpr unsigned int kGlRenderer = 0x1F01;
            const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            found = getString && IsSoftwareRasterizer(reinterpret_cast<const char*>(getString(kGlRenderer)));
            SDL_GL_MakeCurrent(probe, nullptr);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
        return found;
    }();
    return software;
}

SDL_Renderer* SoftwareRenderer(SDL_Window* window)
{
    // Straight into the window's shared-memory image, not through a texture of another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

SDL_Renderer* CreateScreenRenderer(SDL_Window* window)
{
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    const bool software = asked && *asked ? std::strcmp(asked, "software") == 0 : GlRunsOnTheProcessor();
    if (software)
        if (SDL_Renderer* renderer = SoftwareRenderer(window))
            return renderer;
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0))
        return renderer;
    return SoftwareRenderer(window);
}

}  // namespace fennic::backend::sdl_detail
