#include "player/WindowSize.h"

#include <X11/Xlib.h>

#include <mutex>

QSize WindowClientSize(quintptr window)
{
    if (window == 0)
        return {};
    // One connection for the process, opened at the first question and used
    // by one caller at a time (graphs may be built on a worker thread).
    static std::mutex mutex;
    static Display *display = nullptr;
    std::lock_guard lock(mutex);
    if (!display)
        display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const Status ok = XGetGeometry(display, Window(window), &root, &x, &y, &width, &height, &border, &depth);
    return ok ? QSize(int(width), int(height)) : QSize();
}
