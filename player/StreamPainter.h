#pragma once

#include <QImage>

#include <cstdint>

// Draws a channel's graphics into its stream's pictures. Runs on the stream's
// streaming thread, once for every output frame, in frame order.
class StreamPainter {
public:
    virtual ~StreamPainter() = default;

    // frame: the output picture (QImage::Format_ARGB32_Premultiplied, the
    // stream's size), drawn over in place. frameIndex counts output frames
    // from 0 at the stream's start; its time is frameIndex * fpsDen / fpsNum s.
    virtual void paint(QImage &frame, std::int64_t frameIndex, int fpsNum, int fpsDen) = 0;
};
