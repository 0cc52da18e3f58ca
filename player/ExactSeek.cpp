#include "player/ExactSeek.h"

#include "player/Gst.h"
#include "player/Splitter.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

struct ExactSeek::Watch {
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex; the outputs' streaming threads write the first picture.
    unsigned seekNumber = 0;  // the seek the outputs follow; 0 before the first
    GstClockTime target = 0;  // the stream time the outputs start at
    bool pictureCame = false;
    bool ended = false;
    GstClockTime picture = GST_CLOCK_TIME_NONE;  // stream time of the first picture shown
    GstClockTime pictureLength = GST_CLOCK_TIME_NONE;
};

namespace {

const char *const kWatchedKey = "ravelle-exact-seek";
constexpr int kMostTries = 4;
constexpr GstClockTime kUnknownPictureLength = 40 * GST_MSECOND;

// One output's view of the seeks; guarded by the watch's mutex, used by the
// output's streaming thread.
struct OutputWatch {
    std::shared_ptr<ExactSeek::Watch> watch;
    bool stream = false;      // a splitter's stream, before its decoder; else a sink
    unsigned flushedFor = 0;  // the seek whose flush this output has seen
    GstSegment segment{};
};

// Decoded pictures or sound ("video/", "audio/" or either for nullptr).
bool decoded(GstPad *pad, const char *media)
{
    CapsRef caps(gst_pad_get_current_caps(pad));
    if (!caps || gst_caps_get_size(caps.get()) == 0)
        return false;
    const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
    return g_str_has_suffix(name, "/x-raw") && (!media || g_str_has_prefix(name, media));
}

// The segment of the event made to start at the target (stream time), so the
// output cuts away what comes before it; nullptr when it starts there already.
// kept receives the segment the output goes by.
GstEvent *startingAt(GstEvent *event, GstClockTime target, GstSegment &kept)
{
    gst_event_copy_segment(event, &kept);
    if (kept.format != GST_FORMAT_TIME || kept.rate <= 0)
        return nullptr;
    const guint64 start = gst_segment_position_from_stream_time(&kept, GST_FORMAT_TIME, target);
    if (start == guint64(-1) || start <= kept.start)
        return nullptr;
    kept.start = start;
    kept.position = start;
    kept.time = target;
    GstEvent *moved = gst_event_new_segment(&kept);
    gst_event_set_seqnum(moved, gst_event_get_seqnum(event));
    return moved;
}

// Streaming thread of one output.
GstPadProbeReturn onOutput(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto *output = static_cast<OutputWatch *>(data);
    ExactSeek::Watch &w = *output->watch;
    std::lock_guard lock(w.mutex);
    if (w.seekNumber == 0)
        return GST_PAD_PROBE_OK;
    const bool afterSeek = output->flushedFor == w.seekNumber;
    if (info->type & GST_PAD_PROBE_TYPE_EVENT_BOTH) {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_FLUSH_STOP:
            output->flushedFor = w.seekNumber;
            break;
        case GST_EVENT_SEGMENT:
            if (!afterSeek || !(output->stream || decoded(pad, nullptr))) {
                gst_event_copy_segment(event, &output->segment);
            } else if (GstEvent *moved = startingAt(event, w.target, output->segment)) {
                gst_event_unref(event);
                GST_PAD_PROBE_INFO_DATA(info) = moved;
            }
            break;
        case GST_EVENT_EOS:
            if (afterSeek && !output->stream && decoded(pad, "video/")) {
                w.ended = true;
                w.changed.notify_all();
            }
            break;
        default:
            break;
        }
        return GST_PAD_PROBE_OK;
    }
    if (!afterSeek || output->stream || w.pictureCame || output->segment.format != GST_FORMAT_TIME ||
        !decoded(pad, "video/"))
        return GST_PAD_PROBE_OK;
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(pts))
        return GST_PAD_PROBE_OK;
    const GstClockTime length = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : kUnknownPictureLength;
    if (!gst_segment_clip(&output->segment, GST_FORMAT_TIME, pts, pts + length, nullptr, nullptr))
        return GST_PAD_PROBE_OK;  // the output cuts it away
    w.picture = gst_segment_to_stream_time(&output->segment, GST_FORMAT_TIME, std::max<guint64>(pts, output->segment.start));
    w.pictureLength = length;
    w.pictureCame = true;
    w.changed.notify_all();
    return GST_PAD_PROBE_OK;
}

bool insideSplitter(GstElement *element)
{
    GstObject *parent = gst_object_get_parent(GST_OBJECT(element));
    while (parent) {
        if (GST_IS_ELEMENT(parent) && IsSplitter(GST_ELEMENT(parent))) {
            gst_object_unref(parent);
            return true;
        }
        GstObject *up = gst_object_get_parent(parent);
        gst_object_unref(parent);
        parent = up;
    }
    return false;
}

struct Outputs {
    std::shared_ptr<ExactSeek::Watch> watch;
    bool streams = false;  // the pads being watched are a splitter's streams
    bool showsPictures = false;
};

gboolean watchPad(GstElement *, GstPad *pad, gpointer data)
{
    auto *outputs = static_cast<Outputs *>(data);
    outputs->showsPictures = outputs->showsPictures || (!outputs->streams && decoded(pad, "video/"));
    if (g_object_get_data(G_OBJECT(pad), kWatchedKey))
        return TRUE;
    g_object_set_data(G_OBJECT(pad), kWatchedKey, GINT_TO_POINTER(1));
    auto *output = new OutputWatch;
    output->watch = outputs->watch;
    output->stream = outputs->streams;
    gst_pad_add_probe(pad,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                      GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      onOutput, output, [](gpointer p) { delete static_cast<OutputWatch *>(p); });
    return TRUE;
}

}  // namespace

ExactSeek::ExactSeek(GstElement *pipeline) : pipeline_(pipeline), watch_(std::make_shared<Watch>())
{
    watchOutputs();
}

// Every sink of the graph (those inside a splitter aside) and every stream a
// splitter gives gets the watch once. The streams cut what comes before the
// position already at the decoders, which then pass on no picture that the
// sinks would only throw away. True when one of the sinks shows pictures.
bool ExactSeek::watchOutputs()
{
    Outputs outputs{watch_};
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(pipeline_));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        if (IsSplitter(element)) {
            outputs.streams = true;
            gst_element_foreach_src_pad(element, watchPad, &outputs);
        } else if (!GST_IS_BIN(element) && GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK) &&
                   !insideSplitter(element)) {
            outputs.streams = false;
            gst_element_foreach_sink_pad(element, watchPad, &outputs);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return outputs.showsPictures;
}

bool ExactSeek::seek(gint64 position, std::chrono::milliseconds budget)
{
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const bool showsPictures = watchOutputs();
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(pipeline_, &state, &pending, 0);
    const bool flowing = state >= GST_STATE_PAUSED || pending >= GST_STATE_PAUSED;
    const GstClockTime target = GstClockTime(std::max<gint64>(position, 0));
    GstClockTime lead = 0;
    for (int tried = 1;; ++tried) {
        const GstClockTime from = target > lead ? target - lead : 0;
        {
            std::lock_guard lock(watch_->mutex);
            ++watch_->seekNumber;
            watch_->target = target;
            watch_->pictureCame = false;
            watch_->ended = false;
        }
        if (!gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                     gint64(from)))
            return tried > 1;
        if (!flowing || !showsPictures)
            return true;
        std::unique_lock lock(watch_->mutex);
        watch_->changed.wait_until(lock, deadline, [this] { return watch_->pictureCame || watch_->ended; });
        if (!watch_->pictureCame || from == 0 || tried == kMostTries)
            return true;
        // Exact when the first picture shown covers the target; half a picture
        // of grace for stamps rounded to the stream's clock.
        const GstClockTime picture = watch_->picture;
        if (picture <= target + watch_->pictureLength / 2)
            return true;
        lead = lead == 0 ? picture - target + GST_SECOND : 2 * lead;
    }
}
