#include "player/VideoWindow.h"

#include "player/Gst.h"
#include "player/WindowSize.h"

#include <gst/video/videooverlay.h>

void StretchTo(GstElement *bin, QSize size)
{
    if (size.isEmpty() || !GST_IS_BIN(bin))
        return;
    GstRef<GstElement> filter(gst_bin_get_by_name(GST_BIN(bin), "stretch"));
    if (!filter)
        return;
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT, size.height(),
                                        "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(filter.get(), "caps", caps, nullptr);
    gst_caps_unref(caps);
}

void BindVideoWindow(GstElement *renderer, quintptr window)
{
    if (!renderer || window == 0)
        return;
    const QSize client = WindowClientSize(window);
    StretchTo(renderer, client);
    GstRef<GstElement> sink(gst_bin_get_by_interface(GST_BIN(renderer), GST_TYPE_VIDEO_OVERLAY));
    if (!sink)
        return;
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink.get()), guintptr(window));
    if (!client.isEmpty())
        gst_video_overlay_set_render_rectangle(GST_VIDEO_OVERLAY(sink.get()), 0, 0, client.width(), client.height());
}
