#pragma once

#include "player/DSVodPlayer.h"

#include <gst/video/videooverlay.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>

// The benchmarks that play to air need the second monitor of the test display.
inline bool HasOutputMonitor(const char *program)
{
    if (QGuiApplication::screens().size() >= 2)
        return true;
    std::fprintf(stderr, "%s: needs a second monitor (run it on scripts/virtual-display.sh)\n", program);
    return false;
}

// Shows `output` over the second monitor as the station's output window: borderless, with a window of its own for the video sink.
inline void ShowOutputWindow(QWidget &output)
{
    output.setWindowFlags(Qt::FramelessWindowHint);
    output.setAttribute(Qt::WA_NativeWindow);
    output.setGeometry(QGuiApplication::screens().at(1)->geometry());
    output.show();
}

// The time of the newest frame the player's video sink has shown; GST_CLOCK_TIME_NONE while none.
inline GstClockTime NewestFrame(TDSVodPlayer &player)
{
    if (!player.Graph())
        return GST_CLOCK_TIME_NONE;
    GstElement *sink = gst_bin_get_by_interface(GST_BIN(player.Graph()->pipeline()), GST_TYPE_VIDEO_OVERLAY);
    if (!sink)
        return GST_CLOCK_TIME_NONE;
    GstSample *sample = nullptr;
    g_object_get(sink, "last-sample", &sample, nullptr);
    gst_object_unref(sink);
    if (!sample)
        return GST_CLOCK_TIME_NONE;
    const GstClockTime pts = GST_BUFFER_PTS(gst_sample_get_buffer(sample));
    gst_sample_unref(sample);
    return pts;
}
