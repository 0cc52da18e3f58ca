/*
 * Ties GStreamer video sinks to X11 windows. BindVideoWindow sizes the bin's "stretch" caps filter
 * to the window's client area. It gives the window to the bin's video overlay sink at once when
 * that sink is already paused or playing; otherwise a pad probe does it when the first caps event
 * arrives. ReleaseVideoWindows drops the whole graph to READY before taking the windows back.
 * DrawOnlyWhilePlaying turns off the sink's own painting.
 */
#include "player/VideoWindow.h"

#include "player/Gst.h"
#include "player/WindowSize.h"

#include <gst/video/videooverlay.h>

void StretchTo(GstElement *bin, QSize size)
{
    // An empty size would ask for caps of zero width or height, and an element that is not a bin
    // has no children to search.
    if (size.isEmpty() || !GST_IS_BIN(bin))
        return;
    GstRef<GstElement> filter(gst_bin_get_by_name(GST_BIN(bin), "stretch"));
    if (!filter)
        return;
    // Giving the window's exact size with a pixel aspect of 1/1 makes the picture fill the window
    // instead of being letterboxed.
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT, size.height(),
                                        "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(filter.get(), "caps", caps, nullptr);
    gst_caps_unref(caps);
}

namespace {

void handOver(GstElement *sink, quintptr window)
{
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), guintptr(window));
    const QSize client = WindowClientSize(window);
    // When the window's size cannot be read, the sink's render rectangle is left as it was.
    if (!client.isEmpty())
        gst_video_overlay_set_render_rectangle(GST_VIDEO_OVERLAY(sink), 0, 0, client.width(), client.height());
}

// The sink's streaming thread, before the sink sees its first format: the
// sink has started by now, so taking the window paints nothing.
GstPadProbeReturn onFirstFormat(GstPad *pad, GstPadProbeInfo *info, gpointer window)
{
    // Every other downstream event passes through, and the probe stays installed.
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstRef<GstElement> sink(gst_pad_get_parent_element(pad));
    if (sink)
        handOver(sink.get(), quintptr(window));
    // The probe removes itself after the first caps event, so the window is handed over only once
    // even if the caps change later.
    return GST_PAD_PROBE_REMOVE;
}

}  // namespace

void BindVideoWindow(GstElement *renderer, quintptr window)
{
    if (!renderer || window == 0)
        return;
    StretchTo(renderer, WindowClientSize(window));
    GstRef<GstElement> sink(gst_bin_get_by_interface(GST_BIN(renderer), GST_TYPE_VIDEO_OVERLAY));
    if (!sink)
        return;
    // A sink at PAUSED or beyond has already started and may receive no new caps event, so the
    // window is handed over directly.
    if (GST_STATE(sink.get()) >= GST_STATE_PAUSED) {
        handOver(sink.get(), window);
        return;
    }
    GstRef<GstPad> in(gst_element_get_static_pad(sink.get(), "sink"));
    // The window id travels as the probe's user data. It is a plain integer, so no destroy notify
    // is needed.
    if (in)
        gst_pad_add_probe(in.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onFirstFormat, reinterpret_cast<gpointer>(window),
                          nullptr);
}

void ReleaseVideoWindows(GstElement *pipeline)
{
    // In READY a sink has forgotten its picture size, so letting go of the
    // window does not make it open a window of its own.
    gst_element_set_state(pipeline, GST_STATE_READY);
    GstIterator *sinks = gst_bin_iterate_all_by_interface(GST_BIN(pipeline), GST_TYPE_VIDEO_OVERLAY);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(sinks, &item) == GST_ITERATOR_OK) {
        auto *sink = GST_ELEMENT(g_value_get_object(&item));
        // A sink that has not actually reached READY keeps its window.
        if (GST_STATE(sink) == GST_STATE_READY)
            gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), 0);
        // Resetting item drops the iterator's reference before the next item is fetched.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(sinks);
}

void DrawOnlyWhilePlaying(GstElement *renderer)
{
    GstRef<GstElement> sink(gst_bin_get_by_interface(GST_BIN(renderer), GST_TYPE_VIDEO_OVERLAY));
    if (!sink)
        return;
    // show-preroll-frame is set without a check, while the two properties below are set only when
    // the sink's class has them.
    g_object_set(sink.get(), "show-preroll-frame", FALSE, nullptr);
    for (const char *property : {"handle-events", "handle-expose"}) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink.get()), property))
            g_object_set(sink.get(), property, FALSE, nullptr);
    }
}
