#pragma once

#include <gst/gst.h>

#include <chrono>

// A demultiplexer (or splitter source) of ours. Its stream pads appear once
// data flows; each new pad keeps its data queued until the builder has joined
// what it wants and releases the splitter.
//
//   [filesrc] -> parsebin -> queue -> "Video 1", "Audio 1 (AC3)", ...   (named pins)
//                         -> "Stream 00", "Stream 01", ...      (numbered pins)
enum class PinNaming { Named, Numbered };

// inputPad: name of the input pin; nullptr makes a source that reads the file itself.
// demuxer: the element factory that splits the stream; nullptr takes any
// container (parsebin).
GstElement *MakeSplitter(const char *inputPad, PinNaming naming, const char *demuxer = nullptr);
bool IsSplitter(GstElement *element);

// Runs graph up to the splitter's stream pads (the graph goes to PAUSED).
// False on time-out or when the graph reports an error first.
bool PrerollSplitter(GstElement *graph, GstElement *splitter, std::chrono::milliseconds timeout);

// Ends every unjoined stream pad in a discarding sink and lets data flow.
void ReleaseSplitter(GstElement *graph, GstElement *splitter);
