// fennic_cursor_image: tells whether the X server shows a cursor, from the cursor image XFixes reports.
// Prints "visible N" (N pixels not fully transparent) or "hidden"; exits 2 when it cannot ask.
// With --window-manager it prints "managed" once a window manager has announced itself, else "unmanaged";
// with --window-manager WINDOW, whether that manager has taken that window on.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The window a property of `window` names, or None.
Window WindowProperty(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return named;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A window manager announces itself, once it holds the screen, with a window of its own that the root and
// that window both name. Only read: asking for the redirect ourselves could make a starting one give up.
bool WindowManagerRuns(Display* display)
{
    XSetErrorHandler(IgnoreErrors);  // the named window may be gone (a stale property)
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window own = WindowProperty(display, DefaultRootWindow(display), check);
    return own != None && WindowProperty(display, own, check) == own;
}

// A window manager marks each window it has taken on with WM_STATE.
bool WindowIsManaged(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom state = XInternAtom(display, "WM_STATE", False);
    const bool has = XGetWindowProperty(display, window, state, 0, 2, False, state, &type, &format, &count, &left,
                                        &data) == Success &&
                     type == state && count > 0;
    if (data)
        XFree(data);
    return has;
}

}  // namespace

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "fennic_cursor_image: cannot open the display\n");
        return 2;
    }
    if ((argc == 2 || argc == 3) && std::string_view(argv[1]) == "--window-manager") {
        bool managed = WindowManagerRuns(display);
        if (argc == 3)
            managed = managed && WindowIsManaged(display, std::strtoul(argv[2], nullptr, 0));
        std::printf(managed ? "managed\n" : "unmanaged\n");
        XCloseDisplay(display);
        return 0;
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
