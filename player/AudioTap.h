#pragma once

#include <gst/gst.h>

#include <cstddef>
#include <functional>
#include <memory>

// Receives what a graph's sound outputs play, as interleaved 32-bit float
// samples. Runs on GStreamer's streaming threads: it must not block.
using AudioTapSink = std::function<void(const float *samples, std::size_t frames, int channels, int rate)>;

// Hooks sink to the device input of every sound output in the graph; the
// graph holds sink while it lives. Samples that reached an output before the
// call are not seen again.
void TapGraphAudio(GstElement *graph, std::shared_ptr<AudioTapSink> sink);
