#pragma once

#include <gst/gst.h>

#include <QtGlobal>

#include <memory>

// Hands the output from the graph on air to the next one on GStreamer's own
// threads, so a change lands on the frame it was meant for whatever the
// interface thread is doing. One hand-over at a time; the owner (the player,
// main thread) arms it, polls it and cancels it.
class Handover {
public:
    Handover();
    ~Handover();
    Handover(const Handover &) = delete;
    Handover &operator=(const Handover &) = delete;

    // next runs the moment outgoing's stream ends (its last frame has had its
    // time on the output) or fails.
    void followAtEnd(GstElement *outgoing, GstElement *next);
    // next runs and outgoing (may be null) pauses when the system clock reaches at.
    void cutAt(GstElement *outgoing, GstElement *next, GstClockTime at);
    // next runs and outgoing pauses now.
    void cutNow(GstElement *outgoing, GstElement *next);
    void cancel();

    // Armed and not yet done.
    bool pending() const;
    // Wall-clock milliseconds since the epoch of the last change done; 0 before any.
    qint64 changedAt() const;

    // The system clock's time of a wall-clock moment (milliseconds since the epoch).
    static GstClockTime clockTimeOf(qint64 wallMs);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
