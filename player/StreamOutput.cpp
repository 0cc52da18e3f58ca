/*
 * Encodes a channel's feed into an MPEG-TS program and sends it to the target named by the URL,
 * using two graphs driven from a thread of the stream's own. The program graph's appsink hands
 * each packet group to the appsrc of a separate sender graph. The sender can be torn down and
 * rebuilt after a failure while the program keeps playing. Both graphs share the program's clock
 * and base time, so packets are rendered on the muxer's timeline. Bus messages and a once-a-second
 * tick turn status into a StreamState that any thread reads under a mutex. alignFeeder puts a
 * player's graph on the same clock, with its frames placed between the program's ticks.
 */
#include "player/StreamOutput.h"

#include "i18n/LanguageTexts.h"
#include "player/Gst.h"
#include "player/StreamFeedName.h"
#include "player/StreamFramePainter.h"
#include "player/StreamRecipe.h"
#include "player/StreamSdt.h"
#include "player/StreamSink.h"
#include "player/StreamStatus.h"
#include "player/StreamUrl.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Returns empty when the settings can be streamed, else the first problem found, checked in the
// order size, frame rate, rates, mux rate. Sizes must be even, 16 to 4096 wide and 16 to 2304
// high. fpsNum may be at most 120 × fpsDen. A mux rate of 0 passes; any other must cover video
// plus audio, so 4000 + 192 needs at least 4192.
QString SettingsProblem(const StreamSettings &settings)
{
    if (settings.width < 16 || settings.height < 16 || settings.width > 4096 || settings.height > 2304 || settings.width % 2 || settings.height % 2)
        return QStringLiteral("size: %1x%2").arg(settings.width).arg(settings.height);
    if (settings.fpsNum <= 0 || settings.fpsDen <= 0 || settings.fpsNum > 120 * settings.fpsDen)
        return QStringLiteral("frame rate: %1/%2").arg(settings.fpsNum).arg(settings.fpsDen);
    if (settings.videoKbps < 100 || settings.audioKbps < 32)
        return QStringLiteral("rate: video %1 kb/s, audio %2 kb/s").arg(settings.videoKbps).arg(settings.audioKbps);
    if (settings.muxKbps < 0 || (settings.muxKbps > 0 && settings.muxKbps < settings.videoKbps + settings.audioKbps))
        return QStringLiteral("mux rate: %1 kb/s is below what the streams need").arg(settings.muxKbps);
    return {};
}

// A send failure as the operator reads it: the cause in the operator's
// language, the system's words after it.
struct SendFailure {
    QString text;
    bool portInUse = false;
};

// Sorts by substrings of the message and debug text together. "bind" or "in use" marks a busy
// port, which onSenderMessage reports even for an srt caller. "unreachable" or "network is down"
// marks a lost network, and anything else is a plain send failure. The translated text quotes the
// system message alone.
SendFailure SendFailureOf(const GError *error, const QString &debug)
{
    const QString system = QString::fromUtf8(error->message);
    const QString text = system + QLatin1Char(' ') + debug;
    if (text.contains(QLatin1String("bind"), Qt::CaseInsensitive) || text.contains(QLatin1String("in use"), Qt::CaseInsensitive))
        return {LanguageText("StreamPortInUse").arg(system), true};
    if (text.contains(QLatin1String("unreachable"), Qt::CaseInsensitive) || text.contains(QLatin1String("network is down"), Qt::CaseInsensitive))
        return {LanguageText("StreamNetworkAway").arg(system)};
    return {LanguageText("StreamCannotSend").arg(system)};
}

// srtsink's statistics carry the connection's packet counts only while it has one.
bool SrtCallerConnected(GstElement *senderPipeline)
{
    // Looks up the element named "sender" in the sender graph; without it the caller counts as not
    // connected.
    GstElement *sink = gst_bin_get_by_name(GST_BIN(senderPipeline), "sender");
    if (!sink)
        return false;
    GstStructure *stats = nullptr;
    g_object_get(sink, "stats", &stats, nullptr);
    gst_object_unref(sink);
    const bool connected = stats && gst_structure_has_field(stats, "packets-sent");
    if (stats)
        gst_structure_free(stats);
    return connected;
}

// Added to the program's latency as the appsrc's minimum latency, which gives the sender's sink
// that much more time before each packet is due.
constexpr GstClockTime SenderMargin = 150 * GST_MSECOND;

} // namespace

// Lives behind StreamOutput's unique_ptr, so its address stays fixed for the callbacks and the
// thread that hold it raw.
struct StreamOutput::Pipeline {
    // Fixed from construction.
    StreamSettings settings;
    QString feedName;
    QString serviceName;
    std::shared_ptr<StreamPainter> painter;
    std::optional<StreamTarget> target;

    // The stream's own thread: its main context runs the buses, the once-a-second
    // tick and the rebuilds of the sender. Everything below up to the shared
    // fields is touched only there.
    GMainContext *context = nullptr;
    GMainLoop *loop = nullptr;
    std::thread thread;

    GstElement *program = nullptr;
    GstElement *sender = nullptr;
    GSource *programWatch = nullptr;
    GSource *senderWatch = nullptr;
    GSource *tick = nullptr;
    GSource *retry = nullptr;
    // Failed sender builds in a row, fed to SenderRetryDelayMs; onTick zeroes it once the sender
    // moves bytes.
    int attempts = 0;
    StreamSenderStatus status;
    // When the last shown sender warning came; 0 while none is pending, so onTick can clear it
    // after two quiet seconds.
    gint64 lastWarningUs = 0;
    // bytesSent and the monotonic time at the last tick, for the rate over each interval.
    guint64 bytesAtTick = 0;
    gint64 tickUs = 0;

    // Shared with the streaming threads.
    std::mutex appsrcMutex;
    GstElement *appsrc = nullptr;            // the sender's entry; null while there is no sender
    std::atomic<guint64> bytesSent{0};      // what reached the sender's sink
    std::atomic<int> receivers{0};          // srt listener: receivers connected

    std::unique_ptr<StreamFramePainter> framePainter;   // used on the picture's streaming thread only

    // Any thread.
    mutable std::mutex stateMutex;
    StreamState state;
    GstClock *clock = nullptr;                    // the program's, once it plays
    // Set together with clock; alignFeeder and the sender both take it, so all the graphs share
    // one timeline.
    GstClockTime baseTime = GST_CLOCK_TIME_NONE;

    void run();
    void startProgram();
    void startSender();
    void stopSender();
    void scheduleRetry();
    void onTick();
    void publish();
    bool onProgramMessage(GstMessage *message);
    bool onSenderMessage(GstMessage *message);
    void forward(GstAppSink *sink);
};

// --- The stream's thread ---------------------------------------------------

void StreamOutput::Pipeline::run()
{
    // While the loop runs, anything on this thread that uses the thread-default main context gets
    // the stream's context.
    g_main_context_push_thread_default(context);
    startProgram();
    // The tick starts even if the program failed or was refused, so that status is still
    // republished every second.
    tick = g_timeout_source_new(1000);
    g_source_set_callback(tick, [](gpointer self) -> gboolean { static_cast<Pipeline *>(self)->onTick(); return G_SOURCE_CONTINUE; }, this, nullptr);
    g_source_attach(tick, context);
    tickUs = g_get_monotonic_time();

    g_main_loop_run(loop);

    // Teardown order: the tick and any pending retry go first, so neither can fire or rebuild the
    // sender after the loop ends. Then the sender goes, dropping appsrc before the program stops.
    for (GSource *source : {tick, retry})
        if (source) {
            g_source_destroy(source);
            g_source_unref(source);
        }
    tick = retry = nullptr;
    stopSender();
    {
        // Clearing the clock under the lock makes alignFeeder refuse to align feeders to a program
        // that is going away.
        std::lock_guard lock(stateMutex);
        if (clock)
            gst_object_unref(clock);
        clock = nullptr;
    }
    if (program) {
        // Setting the program to NULL ends its streaming threads, so forward and the frame painter
        // are no longer called past this point.
        gst_element_set_state(program, GST_STATE_NULL);
        if (programWatch) {
            g_source_destroy(programWatch);
            g_source_unref(programWatch);
        }
        gst_object_unref(program);
        program = nullptr;
    }
    g_main_context_pop_thread_default(context);
}

void StreamOutput::Pipeline::startProgram()
{
    EnsureGstreamer();
    // A missing MPEG-2 encoder refuses the stream outright. refused is published, and no program
    // or sender is built, so nothing retries.
    if (settings.video == StreamSettings::Video::Mpeg2 && !Mpeg2EncoderProblem().isEmpty()) {
        status.refused = QStringLiteral("StreamVideo: %1").arg(Mpeg2EncoderProblem());
        publish();
        return;
    }
    StreamRecipeResult built = BuildStreamProgram(feedName, settings, painter != nullptr);
    if (!built.program.pipeline) {
        status.refused = built.error;
        publish();
        return;
    }
    program = built.program.pipeline;
    // The SDT names the service; failing to send it only loses the name, and the program still
    // starts. The muxer latency set below is two frames' time, e.g. 2 × 1 s × 1 / 25 = 80 ms at
    // 25/1.
    if (!SendSdtToMuxer(built.program.muxer, SdtSection(serviceName, StreamServiceId, 1, 0xFF01)))
        g_warning("stream of %s: the mpegts library is missing, the stream names no service", qPrintable(feedName));
    // The muxer waits this long for a late picture before it moves on.
    g_object_set(built.program.muxer, "latency", guint64(gst_util_uint64_scale(2 * GST_SECOND, settings.fpsDen, settings.fpsNum)), nullptr);

    // The recipe gives a paint pad only when a painter was passed. The frame painter then lives as
    // long as the Pipeline, which outlasts the program's stop in run.
    if (built.program.paintPad) {
        framePainter = std::make_unique<StreamFramePainter>(painter, settings.fpsNum, settings.fpsDen);
        framePainter->attach(built.program.paintPad);
    }

    // forward runs on the muxer's streaming thread for each new sample; the callbacks hold this
    // raw.
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink *sink, gpointer self) {
        static_cast<Pipeline *>(self)->forward(sink);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(built.program.appsink), &callbacks, this, nullptr);

    GstBus *bus = gst_element_get_bus(program);
    programWatch = gst_bus_create_watch(bus);
    gst_object_unref(bus);
    g_source_set_callback(programWatch, G_SOURCE_FUNC(+[](GstBus *, GstMessage *message, gpointer self) -> gboolean {
                              return static_cast<Pipeline *>(self)->onProgramMessage(message);
                          }),
                          this, nullptr);
    g_source_attach(programWatch, context);

    // A program that fails to start is reported but not retried, and no sender is built; its watch
    // stays attached.
    if (gst_element_set_state(program, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        status.failure = QStringLiteral("the stream's pipeline does not start");
        publish();
        return;
    }
    {
        // clock and baseTime are stored only once the program plays, and together under the lock,
        // so alignFeeder always reads a matching pair.
        std::lock_guard lock(stateMutex);
        clock = gst_pipeline_get_clock(GST_PIPELINE(program));
        baseTime = gst_element_get_base_time(program);
    }
    startSender();
}

void StreamOutput::Pipeline::startSender()
{
    // Called from startProgram and from retries; without a target or a program there is nothing to
    // send.
    if (!target || !program)
        return;
    // With no fixed mux rate the sink gets a spread of (video + audio) × 2000, e.g. 4192 × 2000 =
    // 8,384,000; with a fixed rate it gets 0.
    const guint64 spread = settings.muxKbps > 0 ? 0 : guint64(settings.videoKbps + settings.audioKbps) * 2000;
    StreamSinkResult made = MakeStreamSink(*target, spread);
    if (!made.sink) {
        status.failure = made.error;
        publish();
        scheduleRetry();
        return;
    }

    GstElement *pipeline = gst_pipeline_new("stream-sender");
    gst_object_ref_sink(pipeline);
    GstElement *source = gst_element_factory_make("appsrc", "program-in");
    GstCaps *caps = gst_caps_from_string("video/mpegts, systemstream=(boolean)true, packetsize=(int)188");
    // Converts kb/s to bytes per second at 125 bytes per kb/s, so 4192 kb/s gives 524,000. The
    // appsrc holds twice that, about two seconds of stream.
    const guint64 rateBytes = guint64(std::max(settings.muxKbps, settings.videoKbps + settings.audioKbps)) * 125;

    // The sender plays on the program's clock and timeline: its sink renders
    // each packet at the muxer's time plus the program's latency and a margin.
    GstClockTime latency = 0;
    // If the query fails the latency stays 0, and only the margin is used.
    GstQuery *query = gst_query_new_latency();
    if (gst_element_query(program, query))
        gst_query_parse_latency(query, nullptr, &latency, nullptr);
    gst_query_unref(query);
    // Timestamps stay the muxer's because do-timestamp is off. The appsrc never blocks, and once
    // full it drops its oldest queued data (leaky downstream), so the muxer's thread never waits
    // on the network.
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", FALSE, "block", FALSE,
                 "max-bytes", rateBytes * 2, "min-latency", gint64(latency + SenderMargin), nullptr);
    gst_util_set_object_arg(G_OBJECT(source), "leaky-type", "downstream");
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(pipeline), source, made.sink, nullptr);
    gst_element_link(source, made.sink);

    GstPad *sinkPad = gst_element_get_static_pad(made.sink, "sink");
    // Counts the bytes that reach the sink, single buffers and lists alike, for onTick's rate. It
    // runs on the sender's streaming thread, hence the atomic.
    gst_pad_add_probe(sinkPad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      [](GstPad *, GstPadProbeInfo *info, gpointer self) {
                          guint64 size = 0;
                          if (info->type & GST_PAD_PROBE_TYPE_BUFFER)
                              size = gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
                          else
                              size = gst_buffer_list_calculate_size(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
                          static_cast<Pipeline *>(self)->bytesSent += size;
                          return GST_PAD_PROBE_OK;
                      },
                      this, nullptr);
    gst_object_unref(sinkPad);

    if (target->protocol == StreamTarget::Protocol::Srt) {
        // Reset before the signals are connected; caller-added and caller-removed then count up
        // and down, and onTick reads the count.
        receivers = 0;
        // srt's own thread
        g_signal_connect(made.sink, "caller-added", G_CALLBACK(+[](GstElement *, gint, gpointer /* address */, gpointer self) {
                             ++static_cast<Pipeline *>(self)->receivers;
                         }),
                         this);
        g_signal_connect(made.sink, "caller-removed", G_CALLBACK(+[](GstElement *, gint, gpointer /* address */, gpointer self) {
                             --static_cast<Pipeline *>(self)->receivers;
                         }),
                         this);
    }

    // Same clock, no start time so state changes leave the base time alone, and the program's base
    // time. A packet's timestamp is then the same running time in both graphs.
    GstClock *programClock = gst_pipeline_get_clock(GST_PIPELINE(program));
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), programClock);
    gst_object_unref(programClock);
    gst_element_set_start_time(pipeline, GST_CLOCK_TIME_NONE);
    gst_element_set_base_time(pipeline, gst_element_get_base_time(program));

    GstBus *bus = gst_element_get_bus(pipeline);
    senderWatch = gst_bus_create_watch(bus);
    gst_object_unref(bus);
    g_source_set_callback(senderWatch, G_SOURCE_FUNC(+[](GstBus *, GstMessage *message, gpointer self) -> gboolean {
                              return static_cast<Pipeline *>(self)->onSenderMessage(message);
                          }),
                          this, nullptr);
    g_source_attach(senderWatch, context);
    // Set before PLAYING so that stopSender can tear this graph down if it fails to start.
    sender = pipeline;

    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        status.failure = QStringLiteral("the sender does not start");
        GstBus *failedBus = gst_element_get_bus(pipeline);
        // The watch has not dispatched yet, so the first error is popped straight off the bus to
        // name the cause; without one the generic text stays.
        if (GstMessage *message = gst_bus_pop_filtered(failedBus, GST_MESSAGE_ERROR)) {
            GError *error = nullptr;
            gchar *debug = nullptr;
            gst_message_parse_error(message, &error, &debug);
            status.failure = SendFailureOf(error, QString::fromUtf8(debug ? debug : "")).text;
            g_error_free(error);
            g_free(debug);
            gst_message_unref(message);
        }
        gst_object_unref(failedBus);
        stopSender();
        publish();
        scheduleRetry();
        return;
    }
    // appsrc is published only once the sender plays; until then forward drops the muxer's
    // packets.
    std::lock_guard lock(appsrcMutex);
    appsrc = GST_ELEMENT(gst_object_ref(source));
}

void StreamOutput::Pipeline::stopSender()
{
    {
        // appsrc goes first, under the lock, so forward stops pushing before the graph is stopped
        // and released. The watch is destroyed before NULL, so teardown messages are not
        // dispatched.
        std::lock_guard lock(appsrcMutex);
        if (appsrc)
            gst_object_unref(appsrc);
        appsrc = nullptr;
    }
    if (senderWatch) {
        g_source_destroy(senderWatch);
        g_source_unref(senderWatch);
        senderWatch = nullptr;
    }
    if (sender) {
        gst_element_set_state(sender, GST_STATE_NULL);
        gst_object_unref(sender);
        sender = nullptr;
    }
    receivers = 0;
}

void StreamOutput::Pipeline::scheduleRetry()
{
    // At most one retry is pending, so repeated failures before it fires neither stack nor count
    // twice.
    if (retry)
        return;
    ++attempts;
    retry = g_timeout_source_new(guint(SenderRetryDelayMs(attempts)));
    // retry is cleared before startSender, so a new failure there can schedule the next attempt.
    // Returning REMOVE lets the context drop its own reference.
    g_source_set_callback(retry, [](gpointer data) -> gboolean {
        auto *self = static_cast<Pipeline *>(data);
        g_source_unref(self->retry);
        self->retry = nullptr;
        self->startSender();
        return G_SOURCE_REMOVE;
    }, this, nullptr);
    g_source_attach(retry, context);
}

bool StreamOutput::Pipeline::onProgramMessage(GstMessage *message)
{
    // Program errors are shown but start no rebuild; only the sender is ever rebuilt. A latency
    // message makes the program redistribute latency among its elements.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        status.failure = QString::fromUtf8(error->message);
        g_error_free(error);
        publish();
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_LATENCY) {
        gst_bin_recalculate_latency(GST_BIN(program));
    }
    return G_SOURCE_CONTINUE;
}

bool StreamOutput::Pipeline::onSenderMessage(GstMessage *message)
{
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type != GST_MESSAGE_ERROR && type != GST_MESSAGE_WARNING)
        return G_SOURCE_CONTINUE;
    GError *error = nullptr;
    gchar *debug = nullptr;
    if (type == GST_MESSAGE_ERROR)
        gst_message_parse_error(message, &error, &debug);
    else
        gst_message_parse_warning(message, &error, &debug);
    const SendFailure failure = SendFailureOf(error, QString::fromUtf8(debug ? debug : ""));
    g_error_free(error);
    g_free(debug);

    // A caller that lost or never found its receiver waits for one; anything
    // else fails. Either way the sender is rebuilt after a pause.
    const bool caller = target->protocol == StreamTarget::Protocol::Srt && target->mode == StreamTarget::SrtMode::Caller;
    // An srt caller without a busy port counts as waiting: its warnings are ignored and its errors
    // clear the failure. A busy port, or any other target, shows the text.
    const bool waiting = caller && !failure.portInUse;
    if (type == GST_MESSAGE_WARNING) {
        if (waiting)
            return G_SOURCE_CONTINUE;
        // Other warnings are shown but leave the sender running; onTick clears them after two
        // seconds without another.
        status.failure = failure.text;
        lastWarningUs = g_get_monotonic_time();
        publish();
        return G_SOURCE_CONTINUE;
    }
    status.failure = waiting ? QString() : failure.text;
    stopSender();
    publish();
    scheduleRetry();
    // stopSender has already destroyed this watch, and returning REMOVE agrees with that.
    return G_SOURCE_REMOVE;
}

void StreamOutput::Pipeline::onTick()
{
    const gint64 now = g_get_monotonic_time();
    const guint64 bytes = bytesSent.load();
    // The rate is taken over the time that actually passed, at least 1 ms to avoid dividing by
    // zero. For example, 524,000 bytes in 1.0 s give 524,000 × 8 / 1000 = 4192 kb/s.
    const double seconds = std::max(1e-3, double(now - tickUs) / 1e6);
    status.kbps = double(bytes - bytesAtTick) * 8 / 1000 / seconds;
    bytesAtTick = bytes;
    tickUs = now;

    if (sender && lastWarningUs && now - lastWarningUs > 2 * G_USEC_PER_SEC) {
        lastWarningUs = 0;
        status.failure.clear();
    }
    // A failure text stays while a retry is pending. With a sender and no pending warning or
    // retry, it is cleared.
    if (sender && !lastWarningUs && !retry)
        status.failure.clear();
    // attempts returns to 0 only once bytes flow, so a sender that builds but sends nothing keeps
    // its count for the next retry delay.
    if (sender && !retry)
        attempts = status.kbps > 0 ? 0 : attempts;
    // For srt, a listener's state comes from the counted receivers, and a caller's from its sink's
    // statistics.
    if (target && target->protocol == StreamTarget::Protocol::Srt) {
        if (target->mode == StreamTarget::SrtMode::Listener)
            status.receiverConnected = receivers.load() > 0;
        else
            status.receiverConnected = sender && SrtCallerConnected(sender);
    }
    publish();
}

void StreamOutput::Pipeline::publish()
{
    // The state is derived outside the lock; only the store is guarded, and state() reads under
    // the same lock.
    const StreamState next = StreamStateOf(status);
    std::lock_guard lock(stateMutex);
    state = next;
}

// --- The streaming threads -------------------------------------------------

// The muxer's streaming thread: hands each group of packets to the sender, never waiting.
void StreamOutput::Pipeline::forward(GstAppSink *sink)
{
    // The buffer gets its own reference, which the appsrc takes over, and the sample is released
    // either way. With no sender the packets are dropped here.
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return;
    if (GstBuffer *buffer = gst_sample_get_buffer(sample)) {
        std::lock_guard lock(appsrcMutex);
        if (appsrc)
            gst_app_src_push_buffer(GST_APP_SRC(appsrc), gst_buffer_ref(buffer));
    }
    gst_sample_unref(sample);
}

// --- The owner's thread ----------------------------------------------------

StreamOutput::StreamOutput(int channel, StreamSettings settings, QString serviceName, std::shared_ptr<StreamPainter> painter)
    : pipeline_(std::make_unique<Pipeline>())
    , settings_(std::move(settings))
    , channel_(channel)
{
    Pipeline &p = *pipeline_;
    p.settings = settings_;
    p.feedName = StreamFeedName(channel);
    p.serviceName = serviceName.isEmpty() ? p.feedName : std::move(serviceName);
    p.painter = std::move(painter);

    // A disabled stream publishes the default state, and a bad URL or bad settings publish the
    // refusal. Neither starts a thread, so the destructor has nothing to stop.
    if (!settings_.enabled()) {
        p.state = StreamState{};
        return;
    }
    const StreamTargetResult parsed = StreamTargetOf(settings_.url);
    p.target = parsed.target;
    p.status.refused = parsed.target ? SettingsProblem(settings_) : QStringLiteral("StreamUrl: %1").arg(parsed.error);
    p.status.srt = p.target && p.target->protocol == StreamTarget::Protocol::Srt;
    p.publish();
    if (!p.status.refused.isEmpty())
        return;

    p.context = g_main_context_new();
    p.loop = g_main_loop_new(p.context, FALSE);
    // The thread captures the Pipeline by reference; its address stays fixed in pipeline_ until
    // the destructor has joined.
    p.thread = std::thread([&p] { p.run(); });
}

StreamOutput::~StreamOutput()
{
    Pipeline &p = *pipeline_;
    // No thread also means no context or loop were made.
    if (!p.thread.joinable())
        return;
    // Quit from inside the loop, so a quit before the loop runs is not lost.
    GSource *quit = g_idle_source_new();
    g_source_set_callback(quit, [](gpointer loop) -> gboolean { g_main_loop_quit(static_cast<GMainLoop *>(loop)); return G_SOURCE_REMOVE; }, p.loop, nullptr);
    g_source_attach(quit, p.context);
    g_source_unref(quit);
    p.thread.join();
    // Loop and context are released only after the join, when nothing runs on them any more.
    g_main_loop_unref(p.loop);
    g_main_context_unref(p.context);
}

StreamState StreamOutput::state() const
{
    std::lock_guard lock(pipeline_->stateMutex);
    return pipeline_->state;
}

bool StreamOutput::alignFeeder(GstElement *feederPipeline) const
{
    GstClock *clock = nullptr;
    GstClockTime base = GST_CLOCK_TIME_NONE;
    {
        std::lock_guard lock(pipeline_->stateMutex);
        if (pipeline_->clock)
            clock = GST_CLOCK(gst_object_ref(pipeline_->clock));
        base = pipeline_->baseTime;
    }
    // Fails while the program has no clock (not yet playing, failed, or torn down) or when the
    // feeder is not a pipeline.
    if (!clock || !GST_IS_PIPELINE(feederPipeline)) {
        if (clock)
            gst_object_unref(clock);
        return false;
    }
    // The stream samples its feed just after each of its ticks; the feeder's
    // frames land midway between them, from a tick a little ahead of now.
    const GstClockTime frame = gst_util_uint64_scale(GST_SECOND, settings_.fpsDen, settings_.fpsNum);
    const GstClockTime now = gst_clock_get_time(clock);
    const GstClockTime ahead = now + 50 * GST_MSECOND;
    // Example at 25/1: a frame is 40 ms. With now 1.000 s after base, ahead is 1.050 s and ticks =
    // ceil(1.050 / 0.040) = 27. The feeder's base becomes base + 1.080 + 0.020 = base + 1.100 s,
    // so its frame k lands at 1.100 + 0.04 k, midway between the program's ticks.
    const guint64 ticks = ahead > base ? (ahead - base + frame - 1) / frame : 0;
    // No start time keeps the feeder's later state changes from resetting the base time set here.
    gst_pipeline_use_clock(GST_PIPELINE(feederPipeline), clock);
    gst_element_set_start_time(feederPipeline, GST_CLOCK_TIME_NONE);
    gst_element_set_base_time(feederPipeline, base + ticks * frame + frame / 2);
    gst_object_unref(clock);
    return true;
}

const StreamSettings &StreamOutput::settings() const
{
    return settings_;
}

int StreamOutput::channel() const
{
    return channel_;
}
