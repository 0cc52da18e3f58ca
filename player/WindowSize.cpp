#include "player/WindowSize.h"

#include <X11/Xlib.h>

QSize WindowClientSize(quintptr window)
{
    if (window == 0)
        return {};
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const Status ok = XGetGeometry(display, Window(window), &root, &x, &y, &width, &height, &border, &depth);
    XCloseDisplay(display);
    return ok ? QSize(int(width), int(height)) : QSize();
}
