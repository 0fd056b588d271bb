// Inside the web backend: the window that the page's key events go to.
#pragma once

namespace fennic::backend {
struct Window;
namespace web {

// The show's window, as the display was given it; null when none.
void SetKeyWindow(Window* window);

}  // namespace web
}  // namespace fennic::backend
