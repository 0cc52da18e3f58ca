#pragma once

#include "player/ExactSeek.h"

#include <gst/gst.h>

#include <chrono>
#include <memory>

// One media graph: a pipeline with the filters of one chain. Owned by one
// thread (the player's, i.e. the main thread); GStreamer's streaming threads
// only post to its bus.
class MediaGraph {
public:
    enum class State { Stopped, Paused, Running };

    MediaGraph();
    ~MediaGraph();
    MediaGraph(const MediaGraph &) = delete;
    MediaGraph &operator=(const MediaGraph &) = delete;

    GstElement *pipeline() const { return pipeline_; }
    // Another graph draws into the same window: this one leaves the window as
    // it is when it goes, instead of painting it black on its way out.
    void leaveWindowAtRelease(bool leave) { leaveWindow_ = leave; }
    // Takes a floating element into the graph under its name; returns it (borrowed).
    GstElement *add(GstElement *filter, const char *graphName = nullptr);
    void remove(GstElement *filter);

    // Waits up to timeout for the graph to finish its state change; false on failure or time-out.
    bool settle(std::chrono::milliseconds timeout) const;

    void run();
    // The graph was set running by someone else (a hand-over): only the record follows.
    void markRunning() { state_ = State::Running; }
    void pause();
    // A stopped graph holds its position and its first picture, ready to run.
    void stop();
    State state() const { return state_; }

    // Positions count from the first picture: some files start their clock late
    // (an MPEG program stream typically at 0.5 s). Call once the graph has its first picture.
    void markOrigin();
    bool duration(gint64 &nanoseconds) const;
    bool position(gint64 &nanoseconds) const;
    // The first picture shown afterwards is the one at the position (see ExactSeek).
    bool seek(gint64 nanoseconds);

    // True once the stream has ended or failed; the graph itself stays as it is.
    bool finished();

private:
    GstElement *pipeline_ = nullptr;
    State state_ = State::Stopped;
    bool finished_ = false;
    bool leaveWindow_ = false;
    gint64 origin_ = 0;
    std::unique_ptr<ExactSeek> exactSeek_;
};
