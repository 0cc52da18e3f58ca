/*
 * Lets a painter draw on each picture that passes a pad. A buffer probe makes the buffer writable,
 * numbers it by its running time counted from the first frame seen, and wraps plane 0 as a QImage
 * over the frame's own memory. If the painter swapped in a new image of the same size, its rows
 * are copied back into the frame.
 */
#include "player/StreamFramePainter.h"

#include <gst/video/video.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

StreamFramePainter::StreamFramePainter(std::shared_ptr<StreamPainter> painter, int fpsNum, int fpsDen)
    : painter_(std::move(painter))
    , fpsNum_(fpsNum)
    , fpsDen_(fpsDen)
{
}

// The probe holds this raw, with no destroy notify, so the object must stay alive as long as the
// pad can carry buffers.
void StreamFramePainter::attach(GstPad *pad)
{
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER,
                      [](GstPad *probed, GstPadProbeInfo *info, gpointer self) {
                          static_cast<StreamFramePainter *>(self)->paint(probed, info);
                          return GST_PAD_PROBE_OK;
                      },
                      this, nullptr);
}

void StreamFramePainter::paint(GstPad *pad, GstPadProbeInfo *info)
{
    // Making the buffer writable may copy it; storing the result back in the probe's data is what
    // sends the painted copy downstream instead of the original.
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;

    GstClockTime runningTime = GST_BUFFER_PTS(buffer);
    // Running time comes from the pad's sticky segment; with no segment the raw PTS is used as it
    // is.
    if (GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0)) {
        const GstSegment *segment = nullptr;
        gst_event_parse_segment(event, &segment);
        runningTime = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        gst_event_unref(event);
    }
    // A buffer with no valid time is neither numbered nor painted, and it does not set the first
    // frame's time.
    if (!GST_CLOCK_TIME_IS_VALID(runningTime))
        return;
    if (!GST_CLOCK_TIME_IS_VALID(firstFrameTime_))
        firstFrameTime_ = runningTime;
    // Example at 25/1: a frame 1 s of running time after the first gives 1e9 × 25 / (1 × 1e9) =
    // 25, so its index is 25. Rounding absorbs jitter, and a time earlier than the first clamps to
    // 0.
    const double frames = double(runningTime - std::min(runningTime, firstFrameTime_)) * fpsNum_ / (double(fpsDen_) * GST_SECOND);
    const std::int64_t frameIndex = std::llround(frames);

    GstCaps *caps = gst_pad_get_current_caps(pad);
    GstVideoInfo videoInfo;
    const bool known = caps && gst_video_info_from_caps(&videoInfo, caps);
    if (caps)
        gst_caps_unref(caps);
    GstVideoFrame frame;
    // Without caps that parse as video, or if mapping fails, the picture passes unpainted.
    if (!known || !gst_video_frame_map(&frame, &videoInfo, buffer, GST_MAP_READWRITE))
        return;
    auto *pixels = static_cast<uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    QImage image(pixels, GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0),
                 QImage::Format_ARGB32_Premultiplied);
    painter_->paint(image, frameIndex, fpsNum_, fpsDen_);
    // A replacement of another size is dropped. One of the same size is converted and copied row
    // by row, because the frame's stride can exceed the image's bytes per line.
    if (image.constBits() != pixels && image.size() == QSize(GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame))) {
        // The painter replaced the picture instead of drawing on it.
        const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < converted.height(); ++y)
            memcpy(pixels + y * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), converted.constScanLine(y), size_t(converted.bytesPerLine()));
    }
    gst_video_frame_unmap(&frame);
}
