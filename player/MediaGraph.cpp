/*
 * Wraps one GStreamer pipeline that the player fills through add and remove and drives through
 * run, pause and stop, while keeping its own record of the state. Positions are reported and
 * sought relative to an origin that markOrigin takes. Seeks go through an ExactSeek created on
 * first need. finished polls the pipeline's bus rather than waiting on it.
 */
#include "player/MediaGraph.h"

#include "player/Gst.h"
#include "player/VideoWindow.h"

#include <algorithm>

MediaGraph::MediaGraph()
{
    EnsureGstreamer();
    pipeline_ = gst_pipeline_new(nullptr);
    // Takes the floating reference, so the destructor's unref is what frees the pipeline.
    gst_object_ref_sink(pipeline_);
}

MediaGraph::~MediaGraph()
{
    if (leaveWindow_)
        ReleaseVideoWindows(pipeline_);
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
}

GstElement *MediaGraph::add(GstElement *filter, const char *graphName)
{
    if (!filter)
        return nullptr;
    if (graphName)
        gst_object_set_name(GST_OBJECT(filter), graphName);
    if (!gst_bin_add(GST_BIN(pipeline_), filter))
        return nullptr;
    return filter;
}

void MediaGraph::remove(GstElement *filter)
{
    // Stopping the element first keeps it from streaming while it leaves the bin.
    gst_element_set_state(filter, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_), filter);
}

bool MediaGraph::settle(std::chrono::milliseconds timeout) const
{
    const GstStateChangeReturn result =
        gst_element_get_state(pipeline_, nullptr, nullptr, GstClockTime(std::chrono::nanoseconds(timeout).count()));
    // A live graph answers NO_PREROLL, which counts as settled; a change still pending at time-out
    // gives false.
    return result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
}

void MediaGraph::run()
{
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    state_ = State::Running;
}

void MediaGraph::pause()
{
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    state_ = State::Paused;
}

// Same pipeline state as pause; only the recorded state differs.
void MediaGraph::stop()
{
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    state_ = State::Stopped;
}

bool MediaGraph::duration(gint64 &nanoseconds) const
{
    return gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &nanoseconds) && nanoseconds >= 0;
}

void MediaGraph::markOrigin()
{
    gint64 start = 0;
    // A failed query, or a start at or below zero, gives origin 0.
    origin_ = gst_element_query_position(pipeline_, GST_FORMAT_TIME, &start) && start > 0 ? start : 0;
    if (!exactSeek_)
        exactSeek_ = std::make_unique<ExactSeek>(pipeline_);
}

bool MediaGraph::position(gint64 &nanoseconds) const
{
    if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0)
        return false;
    // E.g. origin 0.5 s and pipeline position 2.5 s reports 2 s; positions before the origin read
    // as 0.
    nanoseconds = std::max<gint64>(0, nanoseconds - origin_);
    return true;
}

bool MediaGraph::seek(gint64 nanoseconds)
{
    finished_ = false;
    if (!exactSeek_)
        exactSeek_ = std::make_unique<ExactSeek>(pipeline_);
    // The origin is added back, so seek(2 s) with origin 0.5 s asks for 2.5 s.
    return exactSeek_->seek(nanoseconds + origin_);
}

bool MediaGraph::finished()
{
    GstRef<GstBus> bus(gst_element_get_bus(pipeline_));
    // Drains every queued message without waiting. Other message types are dropped, and the flag
    // stays set until seek clears it.
    while (GstMessage *message = gst_bus_pop(bus.get())) {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR)
            finished_ = true;
        gst_message_unref(message);
    }
    return finished_;
}
