#pragma once

#include "player/StreamPainter.h"

#include <gst/gst.h>

#include <memory>

// Hands each picture that passes a pad (BGRA at the stream's size) to the
// channel's painter as a QImage over the picture's own memory, numbered by
// its running time: 0 for the first, one more for each frame after it.
class StreamFramePainter {
public:
    StreamFramePainter(std::shared_ptr<StreamPainter> painter, int fpsNum, int fpsDen);
    // The pad's probe; the painter must outlive the pad's pipeline.
    void attach(GstPad *pad);

private:
    // The picture's streaming thread: once per frame, in order.
    void paint(GstPad *pad, GstPadProbeInfo *info);

    std::shared_ptr<StreamPainter> painter_;
    int fpsNum_;
    int fpsDen_;
    GstClockTime firstFrameTime_ = GST_CLOCK_TIME_NONE;
};
