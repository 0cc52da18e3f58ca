#pragma once

#include <gst/gst.h>

#include <QSize>
#include <QtGlobal>

// Scales pictures inside a bin of ours to size (its "stretch" caps filter).
void StretchTo(GstElement *bin, QSize size);

// Binds a video renderer to a window (X11 window id) and stretches its
// picture over the window's client area as it is now.
void BindVideoWindow(GstElement *renderer, quintptr window);
