/*
 * Hooks one shared sample sink onto every sound output of a graph. TapGraphAudio finds the outputs
 * by their volume element marked with kAudioLevelKey and takes each one's parent bin. tapOutput
 * then adds a buffer probe, with its own Tap, on the sink pad of each sink element in that bin. On
 * each buffer the Tap follows the pad's current caps, builds a float converter when the format is
 * not interleaved F32, and hands the frames to the sink.
 */
#include "player/AudioTap.h"

#include "player/AudioDevices.h"

#include <gst/audio/audio.h>

#include <vector>

namespace {

// One tapped pad; its streaming thread alone touches it.
struct Tap {
    // Every Tap holds a copy of the same shared sink, so the sink lives as long as any probe does.
    std::shared_ptr<AudioTapSink> sink;
    GstCaps *caps = nullptr;                  // the format the converter was made for
    GstAudioInfo in{};
    GstAudioConverter *converter = nullptr;   // none when the samples are float already
    bool usable = false;
    std::vector<float> converted;

    // Runs from the probe's destroy notify once the probe or its pad goes away.
    ~Tap()
    {
        if (converter)
            gst_audio_converter_free(converter);
        if (caps)
            gst_caps_unref(caps);
    }

    void follow(GstCaps *current)
    {
        // Caps are compared on every buffer; only a change rebuilds the converter.
        if (caps && gst_caps_is_equal(caps, current))
            return;
        gst_caps_replace(&caps, current);
        if (converter)
            gst_audio_converter_free(converter);
        converter = nullptr;
        // Caps that cannot be parsed, or that give zero channels, leave the tap unusable; those
        // buffers pass unseen until different caps arrive.
        usable = gst_audio_info_from_caps(&in, current) && in.channels > 0;
        // Interleaved F32 needs no converter: the sink reads straight from the mapped buffer.
        if (!usable || (GST_AUDIO_INFO_FORMAT(&in) == GST_AUDIO_FORMAT_F32 &&
                        GST_AUDIO_INFO_LAYOUT(&in) == GST_AUDIO_LAYOUT_INTERLEAVED))
            return;
        GstAudioInfo out;
        // Rate, channel count and positions stay as they are; only the sample format changes, with
        // the default interleaved layout.
        gst_audio_info_set_format(&out, GST_AUDIO_FORMAT_F32, GST_AUDIO_INFO_RATE(&in), GST_AUDIO_INFO_CHANNELS(&in),
                                  in.position);
        converter = gst_audio_converter_new(GST_AUDIO_CONVERTER_FLAG_NONE, &in, &out, nullptr);
        usable = converter != nullptr;
    }
};

// Streaming thread of the sound output.
GstPadProbeReturn onBuffer(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto *tap = static_cast<Tap *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstCaps *caps = gst_pad_get_current_caps(pad);
    // A buffer arriving before caps are negotiated passes untouched.
    if (!buffer || !caps) {
        if (caps)
            gst_caps_unref(caps);
        return GST_PAD_PROBE_OK;
    }
    tap->follow(caps);
    gst_caps_unref(caps);
    if (!tap->usable)
        return GST_PAD_PROBE_OK;
    GstAudioBuffer audio;
    if (!gst_audio_buffer_map(&audio, &tap->in, buffer, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    // n_samples counts frames, that is, samples per channel.
    const std::size_t frames = audio.n_samples;
    const int channels = GST_AUDIO_INFO_CHANNELS(&tap->in);
    if (!tap->converter) {
        (*tap->sink)(static_cast<const float *>(audio.planes[0]), frames, channels, GST_AUDIO_INFO_RATE(&tap->in));
    } else {
        // The vector never shrinks, so it grows only to the largest buffer seen; 1024 stereo
        // frames need 2048 floats.
        tap->converted.resize(frames * std::size_t(channels));
        gpointer out[] = {tap->converted.data()};
        if (gst_audio_converter_samples(tap->converter, GST_AUDIO_CONVERTER_FLAG_NONE, audio.planes, frames, out, frames))
            (*tap->sink)(tap->converted.data(), frames, channels, GST_AUDIO_INFO_RATE(&tap->in));
    }
    gst_audio_buffer_unmap(&audio);
    // Every path returns OK: the probe only watches and never drops or changes data.
    return GST_PAD_PROBE_OK;
}

void tapOutput(GstElement *output, const std::shared_ptr<AudioTapSink> &sink)
{
    GstIterator *it = gst_bin_iterate_sinks(GST_BIN(output));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        if (GstPad *pad = gst_element_get_static_pad(GST_ELEMENT(g_value_get_object(&item)), "sink")) {
            // Each pad gets its own Tap, because caps and converter belong to one stream; the
            // destroy notify frees it.
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onBuffer, new Tap{sink},
                              [](gpointer data) { delete static_cast<Tap *>(data); });
            gst_object_unref(pad);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

}  // namespace

void TapGraphAudio(GstElement *graph, std::shared_ptr<AudioTapSink> sink)
{
    if (!graph || !sink)
        return;
    // Each entry holds a reference from gst_element_get_parent, which is dropped after tapping.
    std::vector<GstElement *> outputs;  // the bins that hold a marked volume element
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(graph));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        // Only volume elements marked with kAudioLevelKey count; those marked with kFeedLevelKey
        // do not match, so stream feeds are not tapped.
        if (g_object_get_data(G_OBJECT(element), kAudioLevelKey)) {
            if (GstObject *parent = gst_element_get_parent(element))
                outputs.push_back(GST_ELEMENT(parent));
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    for (GstElement *output : outputs) {
        tapOutput(output, sink);
        gst_object_unref(output);
    }
}
