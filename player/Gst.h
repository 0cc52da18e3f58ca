/*
 * Declares the one-time GStreamer start-up and unique_ptr deleters that unref GStreamer objects or
 * caps when their owner goes away, skipping null pointers.
 */
#pragma once

#include <gst/gst.h>

#include <memory>

// Initialises GStreamer once for the process (any thread).
void EnsureGstreamer();

struct GstObjectUnref {
    void operator()(gpointer object) const
    {
        if (object)
            gst_object_unref(object);
    }
};
template <typename T>
using GstRef = std::unique_ptr<T, GstObjectUnref>;

struct GstCapsUnref {
    void operator()(GstCaps *caps) const
    {
        if (caps)
            gst_caps_unref(caps);
    }
};
using CapsRef = std::unique_ptr<GstCaps, GstCapsUnref>;
