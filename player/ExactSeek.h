#pragma once

#include <gst/gst.h>

#include <chrono>
#include <memory>

// Seeks a graph so that the first picture it shows after the seek is the one
// at the asked position, whatever the file. A demultiplexer without an index
// (an MPEG program stream's) finds its place by the stream's clock and lands
// where the pictures due a second later are stored: the asked picture and
// those after it are lost. So the graph's outputs watch the first picture
// that comes; one that comes late sends the seek again from further back,
// and the outputs then cut away everything before the asked position (the
// pictures decoded on the way from the key frame included).
// Owned by the graph's thread; the outputs' streaming threads only note.
class ExactSeek {
public:
    // Watches the outputs the graph has (a seek watches those added since).
    explicit ExactSeek(GstElement *pipeline);

    // position: the graph's stream time. A graph that is paused or running
    // is not left before its first picture has come (or the budget is spent).
    // False when the graph refuses the seek.
    bool seek(gint64 position, std::chrono::milliseconds budget = std::chrono::milliseconds(4000));

    struct Watch;

private:
    bool watchOutputs();

    GstElement *pipeline_;  // borrowed: the graph outlives this
    std::shared_ptr<Watch> watch_;
};
