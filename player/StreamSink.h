#pragma once

#include "player/StreamUrl.h"

#include <gst/gst.h>

#include <QString>

// The element that puts a stream on the network: udpsink on a socket of our
// own (multicast interface and hops set on it), or srtsink as caller or
// listener. It syncs on the muxer's timestamps, so the datagrams leave paced
// to the mux rate; maxBitsPerSecond > 0 spreads what has no rate of its own.
struct StreamSinkResult {
    GstElement *sink = nullptr;   // floating
    QString error;                // why there is none (no such interface, no socket)
};

StreamSinkResult MakeStreamSink(const StreamTarget &target, guint64 maxBitsPerSecond);
