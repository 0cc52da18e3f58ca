#pragma once

#include <gst/gst.h>

#include <QSize>
#include <QtGlobal>

// Scales pictures inside a bin of ours to size (its "stretch" caps filter).
void StretchTo(GstElement *bin, QSize size);

// Binds a video renderer to a window (X11 window id) and stretches its
// picture over the window's client area as it is now. The sink takes the
// window only once its first format arrives: a window sink given its window
// before it starts paints the whole window black as it starts, which would
// blank the clip on air whenever the next one is made ready.
void BindVideoWindow(GstElement *renderer, quintptr window);

// Lets every window sink in the graph go of its window without painting it:
// a window sink shut down while it holds its window paints the window black
// on its way out, over the clip now on air. Leaves the graph in READY.
void ReleaseVideoWindows(GstElement *pipeline);

// Two graphs take turns drawing into the output window: a sink must draw only
// the frames of its clip while that clip plays, and never paint the window on
// its own (a pre-rolled picture, an expose), or the window flashes between clips.
void DrawOnlyWhilePlaying(GstElement *renderer);
