/*
 * Builds and watches a live-source graph. uridecodebin decodes the URL, and as each decoded pad
 * appears, onPadAdded gives the first picture stream and the first sound stream a branch of their
 * own: valve, leaky queue, converters, sinks. Any other stream goes to a sink that discards it.
 * The valves drop everything until the LiveTap opens them, either at once or at a system-clock
 * time, and a timed open also pauses the outgoing graph in the same callback. A buffer probe on
 * decoded pads records pictures, so the tap can report Waiting, Receiving or NoData from
 * steady-clock times. One context per graph is shared by the signal handlers and freed with the
 * pad-added connection.
 */
#include "player/LiveChain.h"

#include "player/AudioDevices.h"
#include "player/FilterClasses.h"
#include "player/Filters.h"
#include "player/Gst.h"
#include "player/OutputTap.h"
#include "player/StreamFeed.h"
#include "player/VideoWindow.h"
#include "player/WindowSize.h"

#include <gst/video/videooverlay.h>

#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>

namespace {

// Read by streaming-thread callbacks. lock serialises onPadAdded, so pads arriving together cannot
// build two branches of the same kind.
struct LiveGraphContext {
    std::shared_ptr<LiveTap> tap;
    LiveSinks sinks = LiveSinks::Output;
    quintptr window = 0;
    int playerNumber = 0;
    QString streamFeed;
    std::uint64_t feedWriter = 0;
    QString iface;
    GstElement *pipeline = nullptr;  // borrowed: the graph owns it and outlives the signals
    // Each branch pointer is null until its branch is made, and it stays set even when a later pad
    // cannot be linked to it.
    GstElement *videoIn = nullptr;   // the first element of each branch once made
    GstElement *audioIn = nullptr;
    std::atomic<bool> hasVideo{false};
    std::mutex lock;
};

GstElement *make(const char *factory)
{
    return gst_element_factory_make(factory, nullptr);
}

// Tries the usual "sink" name first, then the names the project's own sinks use. The pad comes
// back with a reference the caller must release.
GstPad *sinkPadOf(GstElement *element)
{
    for (const char *name : {"sink", "In", "Audio Input pin (rendered)"}) {
        if (GstPad *pad = gst_element_get_static_pad(element, name))
            return pad;
    }
    return nullptr;
}

// A sink added to a running live graph must not hold the graph back for its
// first picture: the valves keep pictures from it until the graph goes to air.
void neverWaitForPreroll(GstElement *element)
{
    // A plain element gets async=FALSE only if it has that property. A bin is searched
    // recursively, and each sink inside it is treated the same way.
    if (!GST_IS_BIN(element)) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "async"))
            g_object_set(element, "async", FALSE, nullptr);
        return;
    }
    GstIterator *sinks = gst_bin_iterate_sinks(GST_BIN(element));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(sinks, &item) == GST_ITERATOR_OK) {
        neverWaitForPreroll(GST_ELEMENT(g_value_get_object(&item)));
        // Resets the value after each item so the element it held is released before the next one.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(sinks);
}

// The transport stream demultiplexer waits 700 ms by default; a relay is on air sooner.
void onDeepElementAdded(GstBin *, GstBin *, GstElement *element, gpointer)
{
    // deep-element-added reports elements at any depth, which reaches the demultiplexer that
    // uridecodebin creates internally.
    GstElementFactory *factory = gst_element_get_factory(element);
    if (factory && g_strcmp0(GST_OBJECT_NAME(factory), "tsdemux") == 0)
        g_object_set(element, "latency", 200, nullptr);
}

GstElement *discardingSink()
{
    GstElement *sink = make("fakesink");
    // sync keeps discarded data flowing at playback pace rather than as fast as possible.
    // async=FALSE keeps the sink from holding the graph's state change.
    g_object_set(sink, "sync", TRUE, "async", FALSE, nullptr);
    return sink;
}

// valve ! queue ! <kind's converters and sink>; returns the valve, already in the graph and running.
GstElement *makeBranch(LiveGraphContext &context, bool video)
{
    // The valve comes first, so its drop setting gates the whole branch.
    std::vector<GstElement *> chain{make("valve"), make("queue")};
    // Starts closed or open to match the tap. addValve sets it again under the tap's lock, which
    // covers an open() that lands in between.
    g_object_set(chain[0], "drop", context.tap->isOpen() ? FALSE : TRUE, nullptr);
    // A queue that would rather lose old frames than hold the source back.
    g_object_set(chain[1], "leaky", 2, "max-size-time", guint64(2 * GST_SECOND), "max-size-buffers", 0u, "max-size-bytes", 0u,
                 nullptr);
    // With a stream and no output window, the stream is the only output.
    const bool feed = !context.streamFeed.isEmpty();
    // For example, sinks Output with a feed and window 0 gives toOutput false, so only the feed
    // receives.
    const bool toOutput = context.sinks == LiveSinks::Output && (!feed || context.window != 0);
    if (video) {
        GstElement *renderer = nullptr;
        if (toOutput) {
            renderer = CreateFilter(clsid::VideoRenderer);
            if (!renderer)
                return nullptr;
            StretchTo(renderer, WindowClientSize(context.window));
            DrawOnlyWhilePlaying(renderer);
            BindVideoWindow(renderer, context.window);
            TapVideoOutput(renderer, context.playerNumber);
        } else if (!feed) {
            chain.push_back(make("videoconvert"));
            renderer = discardingSink();
        }
        if (feed) {
            GstElement *feedSink = MakeFeedVideoSink(context.streamFeed, context.feedWriter);
            // When the feed is the only receiver, the renderer is still null here, so the output
            // tap goes on the feed sink and AlongsideFeed receives a null renderer.
            if (!renderer)
                TapVideoOutput(feedSink, context.playerNumber);
            renderer = AlongsideFeed(renderer, feedSink, "In");
        }
        // The fakesink already has async off, so only the output and feed sinks need the recursive
        // setting.
        if (toOutput || feed)
            neverWaitForPreroll(renderer);
        chain.push_back(renderer);
    } else {
        chain.push_back(make("audioconvert"));
        chain.push_back(make("audioresample"));
        GstElement *device = nullptr;
        if (toOutput) {
            device = FindAudioDevice(0);
            if (!device)
                return nullptr;
            TapAudioOutput(device, context.playerNumber);
        } else if (!feed) {
            device = discardingSink();
        }
        if (feed) {
            // The last argument is true when the feed sink is the only sound receiver.
            GstElement *feedSink = MakeFeedAudioSink(context.streamFeed, context.feedWriter, !device);
            if (!device)
                TapAudioOutput(feedSink, context.playerNumber);
            device = AlongsideFeed(device, feedSink, "Audio Input pin (rendered)");
        }
        if (toOutput || feed) {
            neverWaitForPreroll(device);
            // Takes the level from the tap, so a sound stream that appears after setAudioLevel
            // still starts at the current level.
            SetGraphAudioLevel(device, context.tap->audioLevel());
        }
        chain.push_back(device);
    }
    // Any element that could not be made ends the build with nullptr.
    for (GstElement *element : chain) {
        if (!element)
            return nullptr;
        gst_bin_add(GST_BIN(context.pipeline), element);
    }
    // Each element's "src" pad is linked to the next element's sink pad, in chain order.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        GstRef<GstPad> out(gst_element_get_static_pad(chain[i], "src"));
        GstRef<GstPad> in(sinkPadOf(chain[i + 1]));
        if (!out || !in || gst_pad_link(out.get(), in.get()) != GST_PAD_LINK_OK)
            return nullptr;
    }
    // States are synced from the sink end back to the valve, so each element is running before
    // data reaches it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        gst_element_sync_state_with_parent(*it);
    // The tap keeps its own reference to the valve so open() and the timed open can switch it
    // later.
    context.tap->addValve(chain[0]);
    return chain[0];
}

GstPadProbeReturn onDecoded(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto *context = static_cast<LiveGraphContext *>(data);
    // Only buffer events count as pictures. Each one updates the last-picture time and the count.
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER)
        context->tap->picture();
    return GST_PAD_PROBE_OK;
}

// Decoded streams as they appear, again after a change of format: the first
// picture stream and the first sound stream go to their branch (made once and
// kept), any further stream to a sink of its own that discards it.
void onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    auto *context = static_cast<LiveGraphContext *>(data);
    // Uses the negotiated caps when there are any, otherwise the caps the pad could carry. With no
    // caps at all, the name is empty and the pad is discarded.
    CapsRef caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    const gchar *name = caps && gst_caps_get_size(caps.get()) > 0
                            ? gst_structure_get_name(gst_caps_get_structure(caps.get(), 0))
                            : "";
    const bool video = g_str_has_prefix(name, "video/");
    const bool audio = g_str_has_prefix(name, "audio/");
    std::lock_guard lock(context->lock);
    GstElement **branch = video ? &context->videoIn : audio ? &context->audioIn : nullptr;
    GstElement *target = nullptr;
    if (branch) {
        // A branch is made only once. A pad that reappears after a format change links to it
        // again, because the valve's sink pad is free by then.
        if (!*branch)
            *branch = makeBranch(*context, video);
        GstRef<GstPad> in(*branch ? gst_element_get_static_pad(*branch, "sink") : nullptr);
        // If the valve's sink is still linked, for example by a second picture stream, this pad
        // falls through to a discarding sink.
        if (in && !gst_pad_is_linked(in.get()) && gst_pad_link(pad, in.get()) == GST_PAD_LINK_OK) {
            target = *branch;
            if (video)
                context->hasVideo = true;
            // Pictures tell the source is alive; sound does only for a source without pictures.
            if (video || !context->hasVideo)
                gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onDecoded, context, nullptr);
        }
    }
    // Every pad gets a sink, so no decoded stream is left unlinked.
    if (!target) {
        GstElement *sink = discardingSink();
        gst_bin_add(GST_BIN(context->pipeline), sink);
        gst_element_sync_state_with_parent(sink);
        GstRef<GstPad> in(gst_element_get_static_pad(sink, "sink"));
        gst_pad_link(pad, in.get());
    }
}

void onSourceSetup(GstElement *, GstElement *source, gpointer data)
{
    auto *context = static_cast<LiveGraphContext *>(data);
    GObjectClass *klass = G_OBJECT_GET_CLASS(source);
    // The interface from ?iface= is applied only when the source element has a multicast-iface
    // property.
    if (!context->iface.isEmpty() && g_object_class_find_property(klass, "multicast-iface"))
        g_object_set(source, "multicast-iface", context->iface.toUtf8().constData(), nullptr);
    // tcp-timeout marks an rtsp source, where both timeouts are in microseconds: 5000000 is 5 s. A
    // source with retries and timeout gets a timeout of 5 s.
    if (g_object_class_find_property(klass, "tcp-timeout"))  // rtsp: microseconds
        g_object_set(source, "tcp-timeout", guint64(5000000), "timeout", guint64(5000000), nullptr);
    else if (g_object_class_find_property(klass, "retries") && g_object_class_find_property(klass, "timeout"))  // http: seconds
        g_object_set(source, "timeout", 5u, nullptr);
}

void freeContext(gpointer data, GClosure *)
{
    delete static_cast<LiveGraphContext *>(data);
}

// The URL as the source element takes it: our own ?iface= goes to the element's property instead.
QString sourceUri(const QString &url, QString &iface)
{
    QUrl parsed(url.trimmed());
    if (parsed.scheme().toLower() != QLatin1String("udp"))
        return url.trimmed();
    QUrlQuery query(parsed);
    iface = query.queryItemValue(QStringLiteral("iface"));
    query.removeAllQueryItems(QStringLiteral("iface"));
    parsed.setQuery(query);
    return parsed.toString(QUrl::FullyEncoded);
}

}  // namespace

bool IsLiveUrl(const QString &name)
{
    const QString scheme = QUrl(name.trimmed()).scheme().toLower();
    return scheme == QLatin1String("udp") || scheme == QLatin1String("srt") || scheme == QLatin1String("rtsp") ||
           scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

qint64 LiveRetryMs(const QString &url)
{
    const QString scheme = QUrl(url.trimmed()).scheme().toLower();
    // udp and srt get 2000 ms; every other scheme gets 5000 ms.
    return scheme == QLatin1String("udp") || scheme == QLatin1String("srt") ? 2000 : 5000;
}

LiveTap::LiveTap()
{
    startedMs_ = nowMs();
}

LiveTap::~LiveTap()
{
    cancelOpenAt();
    for (GstElement *valve : valves_)
        gst_object_unref(valve);
}

qint64 LiveTap::nowMs()
{
    // Uses the steady clock, so silence times do not jump when the wall clock is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LiveTap::picture()
{
    lastPictureMs_ = nowMs();
    ++pictures_;
}

qint64 LiveTap::silentForMs() const
{
    const qint64 last = lastPictureMs_;
    // Before any picture, silence is measured from the tap's creation.
    return nowMs() - (last > 0 ? last : startedMs_.load());
}

LiveSourceFeed LiveTap::feed() const
{
    const qint64 silent = silentForMs();
    // For example, no picture yet with 600 ms silent gives Waiting, and 950 ms gives NoData. After
    // pictures, 400 ms gives Receiving and 500 ms gives NoData.
    if (lastPictureMs_ == 0)
        return silent >= kFirstPictureMs ? LiveSourceFeed::NoData : LiveSourceFeed::Waiting;
    return silent >= kNoDataMs ? LiveSourceFeed::NoData : LiveSourceFeed::Receiving;
}

void LiveTap::open(bool on)
{
    // Holds the lock so a valve added by a streaming thread cannot miss the change.
    std::lock_guard lock(valvesLock_);
    open_ = on;
    for (GstElement *valve : valves_)
        g_object_set(valve, "drop", on ? FALSE : TRUE, nullptr);
}

void LiveTap::addValve(GstElement *valve)
{
    std::lock_guard lock(valvesLock_);
    // The tap holds its own reference, released in the destructor. The new valve follows the
    // current open state.
    valves_.push_back(GST_ELEMENT(gst_object_ref(valve)));
    g_object_set(valve, "drop", open_ ? FALSE : TRUE, nullptr);
}

GstClockTime LiveLatency(GstElement *pipeline)
{
    GstQuery *query = gst_query_new_latency();
    GstClockTime latency = 0;
    if (gst_element_query(pipeline, query)) {
        gboolean live = FALSE;
        GstClockTime minimum = 0;
        gst_query_parse_latency(query, &live, &minimum, nullptr);
        // A graph that does not report itself as live reads as 0, as does a failed query.
        latency = live ? minimum : 0;
    }
    gst_query_unref(query);
    return latency;
}

// Returns -5 when uridecodebin cannot be added or the graph refuses to play. The tap is replaced
// by a fresh one in either case.
int BuildLiveChain(ChainContext &chain, const QString &url, std::shared_ptr<LiveTap> &tap, LiveSinks sinks)
{
    chain.graph = std::make_unique<MediaGraph>();
    tap = std::make_shared<LiveTap>();
    GstElement *decode = chain.graph->add(make("uridecodebin"), "Live source");
    if (!decode)
        return -5;
    auto *context = new LiveGraphContext;
    context->tap = tap;
    context->sinks = sinks;
    context->window = chain.window;
    context->playerNumber = chain.playerNumber;
    context->streamFeed = chain.streamFeed;
    context->feedWriter = chain.feedWriter;
    context->pipeline = chain.graph->pipeline();
    const QString uri = sourceUri(url, context->iface);
    g_object_set(decode, "uri", uri.toUtf8().constData(), nullptr);
    // The context is freed when this connection goes. The source-setup handler uses the same
    // pointer without a notifier of its own.
    g_signal_connect_data(decode, "pad-added", G_CALLBACK(onPadAdded), context, freeContext, GConnectFlags(0));
    g_signal_connect(decode, "source-setup", G_CALLBACK(onSourceSetup), context);
    g_signal_connect(chain.graph->pipeline(), "deep-element-added", G_CALLBACK(onDeepElementAdded), nullptr);
    chain.totalTrack = 1;
    // Held back by its valves, it runs from now on: connected and buffered ahead of its time.
    if (gst_element_set_state(chain.graph->pipeline(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return -5;
    return 0;
}

void LiveTap::openAt(GstClockTime at, GstElement *outgoing)
{
    // Must run before the lock is taken, since cancelOpenAt takes the same lock itself.
    cancelOpenAt();
    std::lock_guard lock(valvesLock_);
    GstClock *clock = gst_system_clock_obtain();
    openAtId_ = gst_clock_new_single_shot_id(clock, at);
    gst_object_unref(clock);
    outgoing_ = outgoing ? GST_ELEMENT(gst_object_ref(outgoing)) : nullptr;
    // The callback data holds a shared_ptr, which keeps the tap alive until the clock frees the
    // data.
    gst_clock_id_wait_async(openAtId_, &LiveTap::onOpenTime, new std::shared_ptr<LiveTap>(shared_from_this()),
                            [](gpointer data) { delete static_cast<std::shared_ptr<LiveTap> *>(data); });
}

gboolean LiveTap::onOpenTime(GstClock *, GstClockTime, GstClockID id, gpointer data)
{
    LiveTap *tap = static_cast<std::shared_ptr<LiveTap> *>(data)->get();
    std::lock_guard lock(tap->valvesLock_);
    // A callback from a wait that was cancelled or replaced sees a different id and changes
    // nothing.
    if (tap->openAtId_ != id)
        return TRUE;
    tap->open_ = true;
    for (GstElement *valve : tap->valves_)
        g_object_set(valve, "drop", FALSE, nullptr);
    if (tap->outgoing_) {
        // The outgoing graph pauses in the same callback in which the valves open.
        gst_element_set_state(tap->outgoing_, GST_STATE_PAUSED);
        gst_object_unref(tap->outgoing_);
        tap->outgoing_ = nullptr;
    }
    tap->openedAtMs_ = QDateTime::currentMSecsSinceEpoch();
    gst_clock_id_unref(tap->openAtId_);
    tap->openAtId_ = nullptr;
    return TRUE;
}

void LiveTap::cancelOpenAt()
{
    GstClockID id = nullptr;
    {
        std::lock_guard lock(valvesLock_);
        // The id is cleared under the lock, so a callback already running finds a mismatch and
        // changes nothing. Unscheduling happens after the lock is released.
        id = openAtId_;
        openAtId_ = nullptr;
        if (outgoing_) {
            gst_object_unref(outgoing_);
            outgoing_ = nullptr;
        }
    }
    if (id) {
        gst_clock_id_unschedule(id);
        gst_clock_id_unref(id);
    }
}

bool LiveTap::openAtPending() const
{
    // const_cast is needed because the mutex is not declared mutable and this method is const.
    std::lock_guard lock(const_cast<std::mutex &>(valvesLock_));
    return openAtId_ != nullptr;
}
