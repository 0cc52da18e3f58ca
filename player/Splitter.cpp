#include "player/Splitter.h"

#include "player/Gst.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const char *const kStateKey = "ravelle-splitter";
constexpr GstClockTime kHeldTime = 5 * GST_SECOND;

// Shared between the streaming thread (pad-added, no-more-pads) and the
// builder on the main thread; guarded by mutex.
struct SplitterState {
    PinNaming naming = PinNaming::Named;
    std::mutex mutex;
    std::condition_variable changed;
    bool noMorePads = false;
    bool released = false;  // the builder is done: later pads are not held
    std::chrono::steady_clock::time_point lastPad;
    int videoCount = 0;
    int audioCount = 0;
    int streamCount = 0;
    struct Held {
        GstPad *pad;      // the stream's pin
        GstPad *blocked;  // the queue's output behind it
        gulong probe;
        GstElement *queue;
    };
    std::vector<Held> held;
};

SplitterState *stateOf(GstElement *splitter)
{
    return static_cast<SplitterState *>(g_object_get_data(G_OBJECT(splitter), kStateKey));
}

QString pinName(SplitterState &s, GstCaps *caps)
{
    const gchar *media = caps && gst_caps_get_size(caps) > 0 ? gst_structure_get_name(gst_caps_get_structure(caps, 0)) : "";
    const QString type = QString::fromLatin1(media);
    const int number = s.streamCount++;
    if (s.naming == PinNaming::Numbered)
        return QStringLiteral("Stream %1").arg(number, 2, 10, QLatin1Char('0'));
    if (type.startsWith(QLatin1String("video/")))
        return QStringLiteral("Video %1").arg(++s.videoCount);
    if (type.startsWith(QLatin1String("audio/"))) {
        QString name = QStringLiteral("Audio %1").arg(++s.audioCount);
        if (type == QLatin1String("audio/x-ac3") || type == QLatin1String("audio/ac3"))
            name += QLatin1String(" (AC3)");
        int version = 0;
        if (type == QLatin1String("audio/mpeg") && gst_structure_get_int(gst_caps_get_structure(caps, 0), "mpegversion", &version) &&
            (version == 2 || version == 4))
            name += QLatin1String(" (AAC)");
        return name;
    }
    return QStringLiteral("Stream %1").arg(number, 2, 10, QLatin1Char('0'));
}

// Streaming thread of the stream's queue: holds data until the release.
GstPadProbeReturn holdData(GstPad *, GstPadProbeInfo *, gpointer)
{
    return GST_PAD_PROBE_OK;
}

// Streaming thread: a stream that appears after the builder released the
// splitter is not wanted; it flows into a discarding sink, never held.
void discardLatePad(GstElement *splitter, GstPad *pad)
{
    GstElement *discard = gst_element_factory_make("fakesink", nullptr);
    g_object_set(discard, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(splitter), discard);
    GstRef<GstPad> sink(gst_element_get_static_pad(discard, "sink"));
    gst_pad_link(pad, sink.get());
    gst_element_sync_state_with_parent(discard);
}

// Streaming thread.
void onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    auto *splitter = static_cast<GstElement *>(data);
    SplitterState &s = *stateOf(splitter);
    // Held for the whole handler, so the release cannot slip in between the
    // check and the new pad's probe.
    std::lock_guard lock(s.mutex);
    if (s.released) {
        discardLatePad(splitter, pad);
        return;
    }
    CapsRef caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    // Each stream gets a queue of its own that holds a few seconds of what the
    // demultiplexer finds while the builder is still at work, so that one held
    // stream does not stop the demultiplexer from finding the others.
    GstElement *queue = gst_element_factory_make("queue", nullptr);
    g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time", guint64(kHeldTime), nullptr);
    gst_bin_add(GST_BIN(splitter), queue);
    GstRef<GstPad> queueIn(gst_element_get_static_pad(queue, "sink"));
    GstRef<GstPad> queueOut(gst_element_get_static_pad(queue, "src"));
    const gulong probe = gst_pad_add_probe(
        queueOut.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        holdData, nullptr, nullptr);
    gst_element_sync_state_with_parent(queue);
    gst_pad_link(pad, queueIn.get());

    const QByteArray name = pinName(s, caps.get()).toUtf8();
    GstPad *ghost = gst_ghost_pad_new(name.constData(), queueOut.get());
    gst_pad_set_active(ghost, TRUE);
    gst_element_add_pad(splitter, ghost);
    s.held.push_back({ghost, queueOut.get(), probe, queue});
    s.lastPad = std::chrono::steady_clock::now();
    s.changed.notify_all();
}

// Streaming thread.
void onNoMorePads(GstElement *, gpointer data)
{
    SplitterState &s = *stateOf(static_cast<GstElement *>(data));
    std::lock_guard lock(s.mutex);
    s.noMorePads = true;
    s.changed.notify_all();
}

// Looks for an error without taking it from the bus: the graph's owner must see it too.
bool busHasError(GstElement *graph)
{
    GstRef<GstBus> bus(gst_element_get_bus(graph));
    GstMessage *message = gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR);
    if (!message)
        return false;
    gst_bus_post(bus.get(), message);
    return true;
}

// With the mutex held: the demultiplexer has read far enough into the file
// that every stream interleaved with the others has shown itself.
bool readPastTheStart(const SplitterState &s)
{
    constexpr guint64 kInterleave = 2 * GST_SECOND;
    for (const SplitterState::Held &h : s.held) {
        guint64 level = 0;
        g_object_get(h.queue, "current-level-time", &level, nullptr);
        if (level >= kInterleave)
            return true;
    }
    return false;
}

}  // namespace

GstElement *MakeSplitter(const char *inputPad, PinNaming naming, const char *demuxer)
{
    EnsureGstreamer();
    GstElement *parse = gst_element_factory_make(demuxer ? demuxer : "parsebin", nullptr);
    if (!parse)
        return nullptr;
    GstElement *bin = gst_bin_new(nullptr);
    gst_bin_add(GST_BIN(bin), parse);
    if (inputPad) {
        GstRef<GstPad> sink(gst_element_get_static_pad(parse, "sink"));
        gst_element_add_pad(bin, gst_ghost_pad_new(inputPad, sink.get()));
    } else {
        GstElement *file = gst_element_factory_make("filesrc", "file");
        gst_bin_add(GST_BIN(bin), file);
        gst_element_link(file, parse);
    }
    auto *state = new SplitterState;
    state->naming = naming;
    g_object_set_data_full(G_OBJECT(bin), kStateKey, state, [](gpointer p) { delete static_cast<SplitterState *>(p); });
    g_signal_connect(parse, "pad-added", G_CALLBACK(onPadAdded), bin);
    g_signal_connect(parse, "no-more-pads", G_CALLBACK(onNoMorePads), bin);
    if (g_signal_lookup("drained", G_OBJECT_TYPE(parse)))
        g_signal_connect(parse, "drained", G_CALLBACK(onNoMorePads), bin);
    return bin;
}

bool IsSplitter(GstElement *element)
{
    return element && stateOf(element) != nullptr;
}

bool PrerollSplitter(GstElement *graph, GstElement *splitter, std::chrono::milliseconds timeout)
{
    SplitterState *s = stateOf(splitter);
    if (!s)
        return false;
    if (gst_element_set_state(graph, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(s->mutex);
    // The parser exposes each group of streams at once, without always saying
    // it has finished: two seconds of the file read, or a short quiet spell after
    // the last new pin on a slow disk, ends the wait.
    constexpr auto kQuiet = std::chrono::milliseconds(150);
    while (!s->noMorePads &&
           (s->held.empty() || (std::chrono::steady_clock::now() - s->lastPad < kQuiet && !readPastTheStart(*s)))) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        lock.unlock();
        if (busHasError(graph))
            return false;
        lock.lock();
        s->changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

void ReleaseSplitter(GstElement *graph, GstElement *splitter)
{
    SplitterState *s = stateOf(splitter);
    if (!s)
        return;
    std::vector<SplitterState::Held> held;
    {
        std::lock_guard lock(s->mutex);
        held.swap(s->held);
        s->released = true;
    }
    for (const SplitterState::Held &h : held) {
        if (!gst_pad_is_linked(h.pad)) {
            GstElement *discard = gst_element_factory_make("fakesink", nullptr);
            g_object_set(discard, "sync", FALSE, "async", FALSE, nullptr);
            gst_bin_add(GST_BIN(graph), discard);
            GstRef<GstPad> sink(gst_element_get_static_pad(discard, "sink"));
            gst_pad_link(h.pad, sink.get());
            gst_element_sync_state_with_parent(discard);
        }
    }
    // Everything joined since the graph left NULL follows the graph's state before data flows.
    GstIterator *it = gst_bin_iterate_elements(GST_BIN(graph));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        gst_element_sync_state_with_parent(GST_ELEMENT(g_value_get_object(&item)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    for (const SplitterState::Held &h : held)
        gst_pad_remove_probe(h.blocked, h.probe);
}
