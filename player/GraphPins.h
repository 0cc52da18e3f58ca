#pragma once

#include "player/PinRules.h"

#include <gst/gst.h>

#include <vector>

// The pin rules applied to an element's pads (borrowed pointers, valid while
// the element lives).
std::vector<GstPad *> PadsOf(GstElement *element);
PinInfo PinInfoOf(GstPad *pad);
GstPad *PadNamed(GstElement *element, const char *name);
GstPad *FindStreamPin(GstElement *element, GstPadDirection direction, StreamKind kind, int n);
GstPad *FindNthPin(GstElement *element, GstPadDirection direction, int n);
int CountAudioPins(GstElement *element);
GstPad *FindAudioPin(GstElement *element, int track, int *audioKind);

// Joins two pins as they are; no converter in between.
bool ConnectDirect(GstPad *output, GstPad *input);
// Joins two pins, putting in parsers, decoders and converters as needed.
bool ConnectIntelligent(GstElement *graph, GstPad *output, GstPad *input);
