/*
 * Measures a file's loudness by decoding it with GStreamer. uridecodebin's handlers run on
 * streaming threads: the first raw audio pad goes through audioconvert and a capsfilter for
 * interleaved F32LE into an appsink, whose callback builds a LoudnessMeter from the first sample's
 * caps and feeds it; every other pad goes to a fakesink. The calling thread polls the bus every
 * 100 ms, checking cancel, until end of stream, an error or the no-audio message. It then stops
 * the pipeline, and ConcludeMeasurement turns the meter's figures and the decoding outcome into
 * notes. Run lives on the caller's stack and is shared with the handlers, so the pipeline must
 * reach NULL before MeasureClip returns.
 */
#include "loudness/MeasureClip.h"

#include "loudness/LoudnessMeter.h"

#include <QFileInfo>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// decodebin's answers to "autoplug-select" (its header is not installed).
enum AutoplugSelect { kTry = 0, kExpose = 1 };

// Mono is weighted as a front channel; rear and side positions both count as surround; anything
// else, LFE included, is unweighted.
Speaker speakerOf(GstAudioChannelPosition position)
{
    switch (position) {
    case GST_AUDIO_CHANNEL_POSITION_MONO:
    case GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT: return Speaker::Left;
    case GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT: return Speaker::Right;
    case GST_AUDIO_CHANNEL_POSITION_FRONT_CENTER: return Speaker::Centre;
    case GST_AUDIO_CHANNEL_POSITION_REAR_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_SIDE_LEFT: return Speaker::LeftSurround;
    case GST_AUDIO_CHANNEL_POSITION_REAR_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_SIDE_RIGHT: return Speaker::RightSurround;
    default: return Speaker::Unweighted;
    }
}

// What the streaming threads find; read by the measuring thread once the
// pipeline is down, or under the lock.
struct Run {
    GstElement *pipeline = nullptr;
    std::mutex lock;
    // Counts every raw audio pad, including those discarded, for the FirstTrackOnly note.
    int audioTracks = 0;
    // Set once the first audio pad is linked to the meter; later audio pads are discarded.
    bool audioLinked = false;
    std::unique_ptr<LoudnessMeter> meter;  // appsink's streaming thread
};

// appsink's streaming thread.
GstFlowReturn newSample(GstAppSink *sink, gpointer data)
{
    auto *run = static_cast<Run *>(data);
    // No sample means the sink has ended.
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    GstAudioInfo info;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (buffer && gst_audio_info_from_caps(&info, gst_sample_get_caps(sample)) && info.channels > 0) {
        if (!run->meter) {
            std::vector<Speaker> layout;
            // Unpositioned audio leaves the layout empty, so the meter uses its default order.
            if (!(info.flags & GST_AUDIO_FLAG_UNPOSITIONED)) {
                for (int c = 0; c < info.channels; ++c)
                    layout.push_back(speakerOf(info.position[c]));
            }
            run->meter = std::make_unique<LoudnessMeter>(info.channels, info.rate, LoudnessMeter::Mode::Programme, layout);
        }
        // A change of rate or channels midway is not followed: the rest is measured as the start was.
        GstMapInfo map;
        // A buffer whose format differs from the meter's is skipped: a meter made at 48000 Hz
        // stereo skips a 44100 Hz buffer.
        if (run->meter->channels() == info.channels && run->meter->rate() == info.rate &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Frames are bytes divided by 4 × channels, so 8192 bytes of stereo make 1024 frames.
            run->meter->add(reinterpret_cast<const float *>(map.data), map.size / (sizeof(float) * std::size_t(info.channels)));
            gst_buffer_unmap(buffer, &map);
        }
    }
    gst_sample_unref(sample);
    // Returns OK even for skipped buffers, so decoding keeps going to the end.
    return GST_FLOW_OK;
}

// Elements are brought to the pipeline's state because pads appear while it is already running.
// The decoder pad is linked to the first element's sink, and the last element is returned.
GstElement *addLinked(GstElement *pipeline, GstPad *pad, std::initializer_list<GstElement *> chain)
{
    GstElement *previous = nullptr;
    for (GstElement *element : chain) {
        gst_bin_add(GST_BIN(pipeline), element);
        if (previous)
            gst_element_link(previous, element);
        previous = element;
    }
    for (GstElement *element : chain)
        gst_element_sync_state_with_parent(element);
    GstPad *sinkPad = gst_element_get_static_pad(*chain.begin(), "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    return previous;
}

GstElement *discard()
{
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    // sync off so it does not pace to the clock; async off so it does not hold up the pipeline's
    // state change.
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    return sink;
}

// uridecodebin's streaming thread. The first audio track goes to the meter,
// everything else is discarded.
void padAdded(GstElement *, GstPad *pad, gpointer data)
{
    auto *run = static_cast<Run *>(data);
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    // Only the first caps structure is checked; coded video, exposed undecoded by autoplugSelect,
    // is not raw audio and is discarded.
    const bool audio = caps && gst_caps_get_size(caps) > 0 &&
                       g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/x-raw");
    if (caps)
        gst_caps_unref(caps);
    // Held while linking, so audioTracks and audioLinked agree with what noMorePads and the bus
    // loop read.
    std::lock_guard<std::mutex> hold(run->lock);
    if (audio)
        ++run->audioTracks;
    if (!audio || run->audioLinked) {
        addLinked(run->pipeline, pad, {discard()});
        return;
    }
    run->audioLinked = true;
    GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement *filter = gst_element_factory_make("capsfilter", nullptr);
    GstCaps *floats = gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved");
    g_object_set(filter, "caps", floats, nullptr);
    gst_caps_unref(floats);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    // sync off decodes as fast as possible rather than in real time; max-buffers 8 bounds the
    // appsink's queue.
    g_object_set(sink, "sync", FALSE, "max-buffers", 8u, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = newSample;
    // run is passed without a destroy function because it lives on MeasureClip's stack.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, run, nullptr);
    addLinked(run->pipeline, pad, {convert, filter, sink});
}

// Streaming thread: all streams are known. Without audio there is nothing to wait for.
void noMorePads(GstElement *, gpointer data)
{
    auto *run = static_cast<Run *>(data);
    std::lock_guard<std::mutex> hold(run->lock);
    // With audio linked, the loop waits for end of stream; without audio, this message ends the
    // wait.
    if (!run->audioLinked)
        gst_element_post_message(run->pipeline,
                                 gst_message_new_application(GST_OBJECT(run->pipeline), gst_structure_new_empty("no-audio")));
}

// Streaming thread: video is exposed still coded, so it is never decoded.
int autoplugSelect(GstElement *, GstPad *, GstCaps *, GstElementFactory *factory, gpointer)
{
    // For example, "Codec/Decoder/Video" is exposed coded; every other factory is tried.
    const gchar *klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    const bool videoDecoder = klass && strstr(klass, "Decoder") && (strstr(klass, "Video") || strstr(klass, "Image"));
    return videoDecoder ? kExpose : kTry;
}

}  // namespace

std::optional<ClipLoudness> MeasureClip(const QString &file, const std::atomic<bool> *cancel)
{
    // A missing file gives no result at all, unlike an undecodable one.
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);

    Run run;
    run.pipeline = gst_pipeline_new("loudness");
    GstElement *decode = gst_element_factory_make("uridecodebin", nullptr);
    // Without uridecodebin the clip is still recorded, as Undecodable.
    if (!decode) {
        gst_object_unref(run.pipeline);
        ClipLoudness nothing;
        nothing.measured = true;
        nothing.notes = ClipLoudness::Undecodable;
        return nothing;
    }
    // The absolute path becomes an encoded file URI.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
    g_object_set(decode, "uri", uri.constData(), nullptr);
    g_signal_connect(decode, "pad-added", G_CALLBACK(padAdded), &run);
    g_signal_connect(decode, "no-more-pads", G_CALLBACK(noMorePads), &run);
    g_signal_connect(decode, "autoplug-select", G_CALLBACK(autoplugSelect), nullptr);
    gst_bin_add(GST_BIN(run.pipeline), decode);

    bool failed = false;
    bool cancelled = false;
    GstBus *bus = gst_element_get_bus(run.pipeline);
    if (gst_element_set_state(run.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        failed = true;
    while (!failed) {
        // Cancellation is seen within one 100 ms pop.
        if (cancel && cancel->load()) {
            cancelled = true;
            break;
        }
        const auto types = GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_APPLICATION);
        GstMessage *message = gst_bus_timed_pop_filtered(bus, 100 * GST_MSECOND, types);
        if (!message)
            continue;
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        gst_message_unref(message);
        // An error also ends the loop through the break below.
        if (type == GST_MESSAGE_ERROR)
            failed = true;
        std::lock_guard<std::mutex> hold(run.lock);
        if (type != GST_MESSAGE_APPLICATION || !run.audioLinked)
            break;  // the end, a failure, or all streams known and none of them audio
    }
    gst_element_set_state(run.pipeline, GST_STATE_NULL);  // joins the streaming threads
    gst_object_unref(bus);
    gst_object_unref(run.pipeline);
    // A cancelled measurement yields nothing, so no partial figures are recorded.
    if (cancelled)
        return std::nullopt;

    DecodingOutcome outcome;
    outcome.failed = failed;
    outcome.audioFound = run.audioLinked;
    outcome.audioTracks = run.audioTracks;
    outcome.frames = run.meter ? run.meter->frames() : 0;
    outcome.rate = run.meter ? run.meter->rate() : 0;
    // Without a meter, no audio reached the sink, and empty figures are concluded.
    return ConcludeMeasurement(run.meter ? run.meter->figures() : ClipLoudness{}, outcome);
}

// Depends only on its arguments, so the rules for notes can be checked without decoding.
ClipLoudness ConcludeMeasurement(ClipLoudness result, const DecodingOutcome &run)
{
    result.measured = true;
    // With no frames, any figures the meter returned are dropped.
    if (run.frames == 0) {
        result.integrated.reset();
        result.range.reset();
        result.truePeak.reset();
    }
    if (run.audioTracks > 1)
        result.notes |= ClipLoudness::FirstTrackOnly;
    // A failure after some frames marks the result Partial; a failure before any frames marks it
    // Undecodable. NoAudio is noted only when decoding did not fail.
    if (run.failed)
        result.notes |= run.frames > 0 ? ClipLoudness::Partial : ClipLoudness::Undecodable;
    else if (!run.audioFound)
        result.notes |= ClipLoudness::NoAudio;
    if (run.frames > 0 && !result.integrated) {
        // At 48000 Hz the limit is 19200 frames: 19199 × 10 < 192000 is TooShort, while 19200 is
        // noted Silent.
        const bool shortClip = run.rate > 0 && run.frames * 10 < std::size_t(run.rate) * 4;  // under 400 ms
        result.notes |= shortClip ? ClipLoudness::TooShort : ClipLoudness::Silent;
    }
    return result;
}
