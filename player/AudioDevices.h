#pragma once

#include <gst/gst.h>

// Marks the volume element of a sound output.
inline constexpr const char *kAudioLevelKey = "ravelle-audio-level";
// Marks the volume element of a stream feed beside a sound output: set with
// the outputs' levels, but not metered as one of them.
inline constexpr const char *kFeedLevelKey = "ravelle-feed-level";

// A sound output: level control, conversion and the device's sink (the
// default sound output when device is nullptr). Its input pin is
// "Audio Input pin (rendered)". Without any sound device on the machine the
// default output is the silent one.
GstElement *MakeAudioOutput(GstDevice *device);

// A sound output that plays nothing, at the pace of the clock.
GstElement *MakeSilentOutput();

// The index-th (0-based) sound output device that takes part in the device
// walk, as a sound output; when there is none, the default sound output,
// and on a machine without any sound device the silent one.
GstElement *FindAudioDevice(int index);
