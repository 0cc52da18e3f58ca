#pragma once

#include "data/StreamSettings.h"
#include "player/StreamPainter.h"
#include "player/StreamState.h"

#include <gst/gst.h>

#include <QString>

#include <memory>

// A channel's program as an MPEG transport stream over UDP or SRT. From
// construction until destruction one program pipeline runs that never stops
// and never restarts, with one clock and one timeline (StreamRecipe.h):
//
//   intervideosrc ─ scale/convert ─ [painter] ─ encoder ─┐
//                                                       mpegtsmux ─ appsink ⇒ sender: appsrc (leaky) ─ udpsink | srtsink
//   interaudiosrc ─ convert/resample ─ encoder ─────────┘
//
// The channel's players feed it through intervideosink/interaudiosink named
// StreamFeedName(channel); with nothing fed the last picture repeats (black
// before the first, or once the feeding sink is gone) and the sound is silence.
// The sender is a small pipeline of its own on the program's clock and base
// time, so its sink paces the datagrams on the muxer's timestamps; when it
// cannot send (port in use, no such interface, network away, SRT receiver
// gone) it is rebuilt by itself with a growing pause while the program goes
// on: nothing upstream ever waits on it. The stream's bus messages, rate and
// rebuilds run on a thread of its own. Construct and destroy on one thread;
// state() and alignFeeder() from any thread.
class StreamOutput {
public:
    StreamOutput(int channel, StreamSettings settings, QString serviceName, std::shared_ptr<StreamPainter> painter);
    ~StreamOutput();
    StreamOutput(const StreamOutput &) = delete;
    StreamOutput &operator=(const StreamOutput &) = delete;

    StreamState state() const;

    // The stream takes the feed's latest picture once a frame. A feeding
    // pipeline at the stream's frame rate that is put on the stream's clock,
    // with its frames half a frame off the stream's ticks, hands over every
    // picture exactly once. Call before the feeder goes to PAUSED; false (and
    // nothing changed) while the stream does not run yet.
    bool alignFeeder(GstElement *feederPipeline) const;
    const StreamSettings &settings() const;
    int channel() const;

    struct Pipeline;

private:
    std::unique_ptr<Pipeline> pipeline_;
    StreamSettings settings_;
    int channel_;
};
