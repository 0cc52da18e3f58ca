#pragma once

#include <gst/gst.h>

#include <QString>

#include <stdexcept>

// A bin around a launch line whose open ends become pins of the given names (none: left closed).
GstElement *NamedBin(const char *line, const char *inputPin, const char *outputPin);

// Creates the element that stands in for a registered filter class
// (floating reference), named graphName; nullptr when this machine has none.
GstElement *CreateFilter(const char *classId, const char *graphName = nullptr);

// The video renderer of a graph that is measured but never shown: it keeps
// the last picture and draws nothing.
GstElement *CreateMeasuringRenderer(const char *graphName);

// A filter made from a module in the program's Codecs folder: a shared
// object that exports the GStreamer plugin holding the class's element (its
// gst_plugin_<name>_get_desc). False when the file is missing, cannot be
// loaded, or others than the station's user and root could have changed it
// (ModuleDistrust; the log says which); throws FilterModuleError when it
// loads but yields no filter.
struct FilterModuleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
bool CreateFilterFromModule(const QString &modulePath, const char *classId, GstElement **filter);

// Points a source filter at a file (its "location").
void LoadFile(GstElement *source, const QString &fileName);

// The class identifier an element was made for; empty for helpers of ours.
QString FilterClassOf(GstElement *element);

// Sets every sound output of the graph to a level in hundredths of a decibel (0 full, -10000 silent).
void SetGraphAudioLevel(GstElement *graph, int level);
// The linear gain the sound outputs of the graph play at (1.0 full); -1 without one.
double GraphAudioGain(GstElement *graph);
