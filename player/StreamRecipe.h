#pragma once

#include "data/StreamSettings.h"

#include <gst/gst.h>

#include <QString>

// The program half of a channel's stream, built role by role:
//
//   intervideosrc ─ queue ─ videoconvert ─ videoscale ─ caps(size, fps[, BGRA]) ─ [painter probe] ─ videoconvert ─ encoder ─ parser ─┐
//                                                                                                                                  mpegtsmux ─ appsink "program-out"
//   interaudiosrc ─ queue ─ audioconvert ─ audioresample ─ caps(48 kHz stereo) ─ encoder ─────────────────────────────────────────┘
//
// With a painter the picture passes as BGRA (QImage's premultiplied ARGB32 on
// this byte order) through "painted"'s source pad; without one it stays I420.
struct StreamProgram {
    GstElement *pipeline = nullptr;   // owned (floating ref sunk)
    GstElement *muxer = nullptr;      // borrowed from the pipeline
    GstElement *appsink = nullptr;    // borrowed
    GstPad *paintPad = nullptr;       // borrowed; null without a painter
};

struct StreamRecipeResult {
    StreamProgram program;
    QString error;   // the role whose element is missing
};

// Names the muxer's program and its PIDs: the service id the SDT names.
inline constexpr int StreamServiceId = 1;
inline constexpr int StreamVideoPid = 256;
inline constexpr int StreamAudioPid = 257;

// Empty when this system's MPEG-2 video encoder takes a picture; otherwise
// why not (tried once per process, on a tiny picture; takes a few ms).
QString Mpeg2EncoderProblem();

StreamRecipeResult BuildStreamProgram(const QString &feedName, const StreamSettings &settings, bool painted);
