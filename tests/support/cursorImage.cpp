// fennic_cursor_image: tells whether the X server shows a cursor, from the cursor image XFixes reports.
// Prints "visible N" (N pixels not fully transparent) or "hidden"; exits 2 when it cannot ask.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "fennic_cursor_image: cannot open the display\n");
        return 2;
    }
    int event = 0, error = 0;
    if (!XFixesQueryExtension(display, &event, &error)) {
        std::fprintf(stderr, "fennic_cursor_image: the X server has no XFIXES\n");
        return 2;
    }
    // --warp X Y first moves the pointer there, so that it is over the window to look at.
    if (argc == 4 && std::string_view(argv[1]) == "--warp") {
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, std::atoi(argv[2]), std::atoi(argv[3]));
        XSync(display, False);
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        std::fprintf(stderr, "fennic_cursor_image: no cursor image\n");
        return 2;
    }
    long shown = 0;
    for (long i = 0; i < static_cast<long>(image->width) * image->height; ++i)
        shown += (image->pixels[i] >> 24) != 0;
    if (shown > 0)
        std::printf("visible %ld\n", shown);
    else
        std::printf("hidden\n");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
