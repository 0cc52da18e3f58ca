#pragma once

#include <gst/gst.h>

// Marks the volume element of a sound output.
inline constexpr const char *kAudioLevelKey = "ravelle-audio-level";

// A sound output: level control, conversion and the device's sink (the
// default sound output when device is nullptr). Its input pin is
// "Audio Input pin (rendered)".
GstElement *MakeAudioOutput(GstDevice *device);

// The index-th (0-based) sound output device that takes part in the device
// walk, as a sound output; when there is none, the default sound output.
GstElement *FindAudioDevice(int index);
