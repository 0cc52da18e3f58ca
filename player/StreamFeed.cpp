/*
 * Relays pictures and sound from whichever clip graph holds a feed into a long-lived feed graph
 * per name, whose live appsrc elements push into inter sinks on a channel of that name. Clip
 * graphs end in feed sink bins whose appsinks hand each rendered sample to the shared feed. Only
 * the writer with the latest claim number gets through, and timestamps are stripped so the feed
 * restamps each buffer on arrival. A system-clock callback resends the last picture after 200 ms
 * without one, and showStill pushes a still or black frame the same way.
 */
#include "player/StreamFeed.h"

#include "player/AudioDevices.h"
#include "player/Filters.h"
#include "player/Gst.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <QHash>

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

// A feed that has not been handed a picture for this long hands the last one over again.
constexpr GstClockTime kRepeatAfter = 200 * GST_MSECOND;

// The one raw audio format the feed carries; the audio feed sink converts and resamples everything
// to it, so the audio appsrc caps stay fixed.
const char *const kFeedAudio = "audio/x-raw,format=S16LE,rate=48000,channels=2,layout=interleaved";

// Maps channel names to feeds without owning them, so a live name returns the same feed and an
// expired one is replaced.
struct Registry {
    std::mutex mutex;
    QHash<QString, std::weak_ptr<StreamFeed>> feeds;
};

Registry &registry()
{
    static Registry r;
    return r;
}

GstElement *appSource(const char *caps)
{
    GstElement *source = gst_element_factory_make("appsrc", nullptr);
    // Live and self-stamping, so each pushed buffer takes the feed graph's running time on
    // arrival; with block off, a push never stalls the clip's streaming thread.
    g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "block", FALSE, nullptr);
    // Never more than a few buffers waiting: the inter sinks take them at once.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "leaky-type"))
        gst_util_set_object_arg(G_OBJECT(source), "leaky-type", "downstream");
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "max-buffers"))
        g_object_set(source, "max-buffers", guint64(8), nullptr);
    if (caps) {
        CapsRef fixed(gst_caps_from_string(caps));
        g_object_set(source, "caps", fixed.get(), nullptr);
    }
    return source;
}

GstElement *interSink(const char *factory, const QString &name)
{
    GstElement *sink = gst_element_factory_make(factory, nullptr);
    // With sync and async off, the inter sink passes each buffer on at once and never holds up the
    // feed graph's change to playing.
    if (sink)
        g_object_set(sink, "channel", name.toUtf8().constData(), "sync", FALSE, "async", FALSE, nullptr);
    return sink;
}

// The buffer without its timestamps: the feed's own graph stamps it as it
// arrives, whichever clip's timeline it came from.
GstBuffer *restamped(GstBuffer *buffer)
{
    GstBuffer *copy = gst_buffer_copy(buffer);
    GST_BUFFER_PTS(copy) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_DTS(copy) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_OFFSET(copy) = GST_BUFFER_OFFSET_NONE;
    GST_BUFFER_OFFSET_END(copy) = GST_BUFFER_OFFSET_NONE;
    return copy;
}

// An I420 picture of image (scaled to even dimensions), or black in size when image is null.
GstSample *stillSample(const QImage &image, QSize size)
{
    // Odd sizes are cut down to even ones, since I420 halves both chroma dimensions: a 721x577
    // image becomes 720x576. A target under 2x2 gives no sample.
    const QSize target = image.isNull() ? size : QSize(image.width() & ~1, image.height() & ~1);
    if (target.width() < 2 || target.height() < 2)
        return nullptr;
    GstVideoInfo out;
    gst_video_info_set_format(&out, GST_VIDEO_FORMAT_I420, guint(target.width()), guint(target.height()));
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, out.size, nullptr);
    GstVideoFrame outFrame;
    if (!gst_video_frame_map(&outFrame, &out, buffer, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return nullptr;
    }
    if (image.isNull()) {
        for (guint plane = 0; plane < 3; ++plane) {
            auto *data = static_cast<guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(&outFrame, plane));
            const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&outFrame, plane);
            const int rows = GST_VIDEO_FRAME_COMP_HEIGHT(&outFrame, plane);
            // A luma of 16 and a chroma of 128 give video-range black.
            memset(data, plane == 0 ? 16 : 128, std::size_t(stride) * std::size_t(rows));
        }
    } else {
        // The converted copy, cropped to the even target, owns the bytes that the wrapped buffer
        // only borrows, and it outlives that buffer.
        QImage rgb = image.convertToFormat(QImage::Format_RGBX8888).copy(0, 0, target.width(), target.height());
        GstVideoInfo in;
        gst_video_info_set_format(&in, GST_VIDEO_FORMAT_RGBx, guint(target.width()), guint(target.height()));
        GstBuffer *source = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, rgb.bits(), std::size_t(rgb.sizeInBytes()), 0,
                                                        std::size_t(rgb.sizeInBytes()), nullptr, nullptr);
        GST_VIDEO_INFO_PLANE_STRIDE(&in, 0) = int(rgb.bytesPerLine());
        GstVideoFrame inFrame;
        if (gst_video_frame_map(&inFrame, &in, source, GST_MAP_READ)) {
            GstVideoConverter *converter = gst_video_converter_new(&in, &out, nullptr);
            gst_video_converter_frame(converter, &inFrame, &outFrame);
            gst_video_converter_free(converter);
            gst_video_frame_unmap(&inFrame);
        }
        gst_buffer_unref(source);
    }
    gst_video_frame_unmap(&outFrame);
    GstCaps *caps = gst_video_info_to_caps(&out);
    GstSample *sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_caps_unref(caps);
    gst_buffer_unref(buffer);
    return sample;
}

}  // namespace

// The feed's own graph and what it last handed over; guarded by mutex.
struct StreamFeed::Relay {
    std::mutex mutex;
    GstElement *pipeline = nullptr;
    GstElement *video = nullptr;  // the appsrc before the intervideosink (borrowed)
    GstElement *audio = nullptr;
    GstSample *last = nullptr;    // the last picture, held for repeats
    GstClockTime lastAt = 0;      // system clock time it was handed over
    // Periodic clock id; it is set to null while the feed is destroyed, which makes any later
    // callback skip its repeat.
    GstClockID repeater = nullptr;
    std::atomic<std::uint64_t> writer{0};
    std::atomic<std::uint64_t> pictures{0};
    std::function<void(GstSample *)> watcher;

    // With mutex held.
    void hand(GstSample *sample, GstClock *clock)
    {
        // The sample is rebuilt around a restamped copy with the original caps before it is
        // pushed, and the local reference is dropped after the push.
        GstBuffer *buffer = restamped(gst_sample_get_buffer(sample));
        GstSample *plain = gst_sample_new(buffer, gst_sample_get_caps(sample), nullptr, nullptr);
        gst_buffer_unref(buffer);
        gst_app_src_push_sample(GST_APP_SRC(video), plain);
        gst_sample_unref(plain);
        // lastAt is set on every hand, repeats included, so an idle feed repeats once per 200 ms
        // rather than only once.
        lastAt = gst_clock_get_time(clock);
    }

    // The system clock's thread.
    static gboolean onRepeatTime(GstClock *, GstClockTime, GstClockID, gpointer data)
    {
        // The callback holds only a weak pointer, so a feed that is already gone makes it a no-op.
        if (std::shared_ptr<Relay> relay = static_cast<std::weak_ptr<Relay> *>(data)->lock())
            relay->repeatIfIdle();
        return TRUE;
    }

    void repeatIfIdle()
    {
        GstClock *clock = gst_system_clock_obtain();
        {
            std::lock_guard lock(mutex);
            // The clock ticks every 100 ms, so a picture last handed at time t is resent at the
            // first tick at or after t+200 ms.
            if (repeater && last && gst_clock_get_time(clock) - lastAt >= kRepeatAfter)
                hand(last, clock);
        }
        gst_object_unref(clock);
    }
};

std::shared_ptr<StreamFeed> StreamFeed::named(const QString &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    if (std::shared_ptr<StreamFeed> feed = r.feeds.value(name).lock())
        return feed;
    std::shared_ptr<StreamFeed> feed(new StreamFeed(name));
    r.feeds.insert(name, feed);
    return feed;
}

StreamFeed::StreamFeed(const QString &name) : name_(name), relay_(std::make_shared<Relay>())
{
    EnsureGstreamer();
    Relay &relay = *relay_;
    relay.pipeline = gst_pipeline_new(nullptr);
    gst_object_ref_sink(relay.pipeline);
    relay.video = appSource(nullptr);
    relay.audio = appSource(kFeedAudio);
    GstElement *videoSink = interSink("intervideosink", name);
    GstElement *audioSink = interSink("interaudiosink", name);
    gst_bin_add_many(GST_BIN(relay.pipeline), relay.video, videoSink, relay.audio, audioSink, nullptr);
    gst_element_link(relay.video, videoSink);
    gst_element_link(relay.audio, audioSink);
    gst_element_set_state(relay.pipeline, GST_STATE_PLAYING);

    GstClock *clock = gst_system_clock_obtain();
    relay.repeater = gst_clock_new_periodic_id(clock, gst_clock_get_time(clock) + kRepeatAfter, kRepeatAfter / 2);
    gst_object_unref(clock);
    gst_clock_id_wait_async(relay.repeater, &Relay::onRepeatTime, new std::weak_ptr<Relay>(relay_),
                            [](gpointer data) { delete static_cast<std::weak_ptr<Relay> *>(data); });
}

StreamFeed::~StreamFeed()
{
    Relay &relay = *relay_;
    // Unscheduling stops new callbacks; a callback that still gets in finds repeater null under
    // the lock and does nothing.
    gst_clock_id_unschedule(relay.repeater);
    {
        // A repeat under way finishes before the feed goes.
        std::lock_guard lock(relay.mutex);
        gst_clock_id_unref(relay.repeater);
        relay.repeater = nullptr;
    }
    gst_element_set_state(relay.pipeline, GST_STATE_NULL);
    gst_object_unref(relay.pipeline);
    if (relay.last)
        gst_sample_unref(relay.last);
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // Only an expired entry is removed: if named has already replaced this feed with a new one,
    // that entry stays.
    if (r.feeds.value(name_).expired())
        r.feeds.remove(name_);
}

std::uint64_t StreamFeed::claim()
{
    // Writer numbers are process-wide and only increase; the latest claim on a feed wins, and
    // pushes from every earlier writer are ignored.
    static std::atomic<std::uint64_t> writers{0};
    const std::uint64_t writer = ++writers;
    relay_->writer = writer;
    return writer;
}

void StreamFeed::pushVideo(std::uint64_t writer, GstSample *sample)
{
    Relay &relay = *relay_;
    if (writer != relay.writer || !sample || !gst_sample_get_buffer(sample))
        return;
    GstClock *clock = gst_system_clock_obtain();
    std::lock_guard lock(relay.mutex);
    relay.hand(sample, clock);
    gst_object_unref(clock);
    if (relay.last)
        gst_sample_unref(relay.last);
    relay.last = gst_sample_ref(sample);
    ++relay.pictures;
    // The watcher runs on the pushing thread with the relay mutex held, so calling watch or
    // lastSize from inside it would deadlock.
    if (relay.watcher)
        relay.watcher(sample);
}

void StreamFeed::watch(std::function<void(GstSample *)> onPicture)
{
    std::lock_guard lock(relay_->mutex);
    relay_->watcher = std::move(onPicture);
}

void StreamFeed::pushAudio(std::uint64_t writer, GstSample *sample)
{
    Relay &relay = *relay_;
    if (writer != relay.writer || !sample || !gst_sample_get_buffer(sample))
        return;
    std::lock_guard lock(relay.mutex);
    gst_app_src_push_buffer(GST_APP_SRC(relay.audio), restamped(gst_sample_get_buffer(sample)));
}

void StreamFeed::showStill(std::uint64_t writer, const QImage &image)
{
    // A still takes the size of the last picture, or 720x576 before any picture, and a null image
    // becomes black of that size.
    QSize size = lastSize();
    if (size.isEmpty())
        size = QSize(720, 576);
    GstSample *still = stillSample(image, size);
    if (!still)
        return;
    // The still goes through pushVideo, so it needs the current writer's number, counts as a
    // picture and becomes the picture that is repeated.
    pushVideo(writer, still);
    gst_sample_unref(still);
}

std::uint64_t StreamFeed::pictures() const
{
    return relay_->pictures;
}

QSize StreamFeed::lastSize() const
{
    std::lock_guard lock(relay_->mutex);
    if (!relay_->last)
        return {};
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(relay_->last)))
        return {};
    return {GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)};
}

namespace {

// Owned by the appsink callbacks; holding the feed keeps it and its registry entry alive for as
// long as the sink exists.
struct FeedSink {
    std::shared_ptr<StreamFeed> feed;
    std::uint64_t writer;
};

// The graph's streaming thread, at render time: the sample goes on to the channel's feed.
template <void (StreamFeed::*push)(std::uint64_t, GstSample *)>
GstFlowReturn onSample(GstAppSink *sink, gpointer data)
{
    auto *feedSink = static_cast<FeedSink *>(data);
    // Each pulled sample goes to pushVideo or pushAudio, chosen at compile time; GST_FLOW_OK is
    // returned even when the feed ignores the sample.
    if (GstSample *sample = gst_app_sink_pull_sample(sink)) {
        (feedSink->feed.get()->*push)(feedSink->writer, sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

GstElement *feedSink(const char *line, const char *pin, const QString &feed, std::uint64_t writer, bool video)
{
    GstElement *bin = NamedBin(line, pin, nullptr);
    if (!bin)
        return nullptr;
    GstRef<GstElement> sink(gst_bin_get_by_name(GST_BIN(bin), "feed"));
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = video ? onSample<&StreamFeed::pushVideo> : onSample<&StreamFeed::pushAudio>;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, new FeedSink{StreamFeed::named(feed), writer},
                               [](gpointer data) { delete static_cast<FeedSink *>(data); });
    return bin;
}

}  // namespace

GstElement *MakeFeedVideoSink(const QString &feed, std::uint64_t writer)
{
    // The sink converts to I420 and syncs to the clip's clock, so samples reach the feed at render
    // time; with at most two waiting and none dropped, a slow feed holds back the clip graph.
    return feedSink("videoconvert n-threads=2 ! video/x-raw,format=I420 ! "
                    "appsink name=feed sync=true max-buffers=2 drop=false enable-last-sample=false",
                    "In", feed, writer, true);
}

GstElement *MakeFeedAudioSink(const QString &feed, std::uint64_t writer, bool soleOutput)
{
    // The named volume element lets the level be found and tagged below, after the audio has been
    // converted to the feed's format.
    const QByteArray line = QByteArray("volume name=level ! audioconvert ! audioresample ! ") + kFeedAudio +
                            " ! appsink name=feed sync=true max-buffers=8 drop=false enable-last-sample=false";
    GstElement *bin = feedSink(line.constData(), "Audio Input pin (rendered)", feed, writer, false);
    if (!bin)
        return nullptr;
    GstRef<GstElement> level(gst_bin_get_by_name(GST_BIN(bin), "level"));
    g_object_set_data(G_OBJECT(level.get()), soleOutput ? kAudioLevelKey : kFeedLevelKey, GINT_TO_POINTER(1));
    return bin;
}

GstPad *BranchTo(GstElement *pipeline, GstPad *output, GstElement *sink)
{
    if (!output || !sink)
        return nullptr;
    // A tee splits output into one queued branch into sink and one queued branch whose output pin
    // is returned, so the chain continues from it.
    GstElement *tee = gst_element_factory_make("tee", nullptr);
    GstElement *toSink = gst_element_factory_make("queue", nullptr);
    GstElement *onward = gst_element_factory_make("queue", nullptr);
    gst_bin_add_many(GST_BIN(pipeline), tee, toSink, sink, onward, nullptr);
    GstRef<GstPad> teeIn(gst_element_get_static_pad(tee, "sink"));
    GstRef<GstPad> sinkIn(gst_element_get_static_pad(toSink, "sink"));
    GstRef<GstPad> onwardIn(gst_element_get_static_pad(onward, "sink"));
    GstPad *toFeed = gst_element_request_pad_simple(tee, "src_%u");
    GstPad *toRest = gst_element_request_pad_simple(tee, "src_%u");
    const bool linked = gst_pad_link(output, teeIn.get()) == GST_PAD_LINK_OK &&
                        gst_pad_link(toFeed, sinkIn.get()) == GST_PAD_LINK_OK &&
                        gst_element_link(toSink, sink) && gst_pad_link(toRest, onwardIn.get()) == GST_PAD_LINK_OK;
    gst_object_unref(toFeed);
    gst_object_unref(toRest);
    if (!linked)
        return nullptr;
    GstPad *rest = gst_element_get_static_pad(onward, "src");
    gst_object_unref(rest);  // the queue holds it; borrowed like the chains' other pins
    return rest;
}

GstElement *AlongsideFeed(GstElement *renderer, GstElement *feedSink, const char *pin)
{
    if (!feedSink)
        return renderer;
    GstElement *bin = gst_bin_new(nullptr);
    GstElement *tee = gst_element_factory_make("tee", nullptr);
    gst_bin_add_many(GST_BIN(bin), tee, nullptr);
    // The feed sink comes first, then the renderer, each behind its own queue off one tee; a null
    // renderer leaves a bin that feeds only the feed sink.
    for (GstElement *sink : {feedSink, renderer}) {
        if (!sink)
            continue;
        GstElement *queue = gst_element_factory_make("queue", nullptr);
        gst_bin_add_many(GST_BIN(bin), queue, sink, nullptr);
        gst_element_link(tee, queue);
        gst_element_link(queue, sink);
    }
    GstRef<GstPad> in(gst_element_get_static_pad(tee, "sink"));
    gst_element_add_pad(bin, gst_ghost_pad_new(pin, in.get()));
    return bin;
}
