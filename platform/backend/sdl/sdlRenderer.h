// The renderer that puts the display's frames in a window (private to the SDL backend).
#pragma once

struct SDL_Renderer;
struct SDL_Window;

namespace fennic::backend::sdl_detail {

// SDL's first renderer for the window, without waiting for vertical sync; but when that is OpenGL drawn
// by a software rasterizer (Mesa's llvmpipe under Xvfb or without a GPU), SDL's software renderer into a
// shared-memory image of the window instead, which costs a fraction of it. A renderer named by
// SDL_RENDER_DRIVER is kept as it is. Null, with SDL's error set, when none can be made. Video thread.
SDL_Renderer* CreateScreenRenderer(SDL_Window* window);

// Whether an OpenGL renderer string (GL_RENDERER) names a rasterizer that runs on the processor.
bool IsSoftwareRasterizer(const char* glRenderer);

}  // namespace fennic::backend::sdl_detail
