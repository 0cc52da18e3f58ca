/*
 * Builds the program pipeline of a channel's stream and hands back the pipeline with borrowed
 * pointers to its muxer, appsink and painting pad. BuildStreamProgram makes every element first,
 * adds them all or none through AddAll, then sets up the inter sources, queues, muxer and appsink
 * before linking the video chain, the audio chain and the muxer's two requested sink pads. A
 * missing element or a failed link drops the whole pipeline and leaves only an error text.
 * Mpeg2EncoderProblem runs a one-picture trial pipeline once per process and caches what it found.
 */
#include "player/StreamRecipe.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

namespace {

GstElement *Make(const char *factory, const char *name = nullptr)
{
    return gst_element_factory_make(factory, name);
}

// Takes over the caps and unrefs them whether or not the capsfilter was made; the "caps" property
// keeps its own reference.
GstElement *Caps(const char *name, GstCaps *caps)
{
    GstElement *filter = Make("capsfilter", name);
    if (filter)
        g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    return filter;
}

// Timeout for the inter sources: the last picture repeats until a feeder
// sends another; a day without one still shows it.
constexpr guint64 HoldLastPictureNs = 24ull * 3600 * GST_SECOND;

GstElement *VideoEncoder(const StreamSettings &settings)
{
    // The frame rate rounded to the nearest whole number, so a keyframe comes about once a second:
    // 25/1 gives 25, 30000/1001 gives 30500/1001 = 30; never below 1.
    const int keyInterval = std::max(1, (settings.fpsNum + settings.fpsDen / 2) / settings.fpsDen);
    if (settings.video == StreamSettings::Video::Mpeg2) {
        GstElement *encoder = Make("avenc_mpeg2video", "video-encoder");
        if (encoder)
            g_object_set(encoder, "bitrate", settings.videoKbps * 1000, "gop-size", std::min(keyInterval, 15), "max-bframes", 0, nullptr);
        return encoder;
    }
    GstElement *encoder = Make("x264enc", "video-encoder");
    if (encoder) {
        // zerolatency: no lookahead or frame threads holding pictures back;
        // veryfast keeps four SD channels within two cores.
        gst_util_set_object_arg(G_OBJECT(encoder), "tune", "zerolatency");
        gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "veryfast");
        // x264enc takes kbit/s directly, unlike the ffmpeg encoders; the VBV buffer holds one
        // second at that rate.
        g_object_set(encoder, "bitrate", guint(settings.videoKbps), "key-int-max", guint(keyInterval),
                     "vbv-buf-capacity", guint(1000), "insert-vui", TRUE, nullptr);
    }
    return encoder;
}

GstElement *AudioEncoder(const StreamSettings &settings)
{
    // AAC tries avenc_aac, then voaacenc under the same element name; any other setting gets
    // MPEG-1 Layer II.
    if (settings.audio == StreamSettings::Audio::Aac) {
        GstElement *encoder = Make("avenc_aac", "audio-encoder");
        if (!encoder)
            encoder = Make("voaacenc", "audio-encoder");
        if (encoder)
            g_object_set(encoder, "bitrate", settings.audioKbps * 1000, nullptr);
        return encoder;
    }
    GstElement *encoder = Make("avenc_mp2", "audio-encoder");
    if (encoder)
        g_object_set(encoder, "bitrate", settings.audioKbps * 1000, nullptr);
    return encoder;
}

// Two passes keep the bin all or nothing. The first finds the first null element and names it by
// the role at the same position, so roles must be at least as long as elements; only that first
// gap is reported. The second adds every element, or, when one is missing, sinks and drops each
// element that was made, so none leaks.
bool AddAll(GstBin *bin, std::initializer_list<GstElement *> elements, QString &error, std::initializer_list<const char *> roles)
{
    auto role = roles.begin();
    bool complete = true;
    for (GstElement *element : elements) {
        if (!element && complete) {
            error = QStringLiteral("no element for %1").arg(QString::fromLatin1(*role));
            complete = false;
        }
        ++role;
    }
    for (GstElement *element : elements) {
        if (!element)
            continue;
        if (complete)
            gst_bin_add(bin, element);
        else
            gst_object_unref(gst_object_ref_sink(element));
    }
    return complete;
}

} // namespace

QString Mpeg2EncoderProblem()
{
    static std::once_flag once;
    static QString problem;
    // call_once makes concurrent first callers wait for a single trial; later calls only return
    // the cached text.
    std::call_once(once, [] {
        GError *error = nullptr;
        // A single 64x64 picture keeps the trial cheap.
        GstElement *trial = gst_parse_launch("videotestsrc num-buffers=1 ! video/x-raw,width=64,height=64,framerate=25/1 "
                                             "! avenc_mpeg2video ! fakesink", &error);
        if (!trial) {
            problem = QStringLiteral("no MPEG-2 video encoder (%1)").arg(QString::fromUtf8(error->message));
            g_error_free(error);
            return;
        }
        gst_element_set_state(trial, GST_STATE_PLAYING);
        GstBus *bus = gst_element_get_bus(trial);
        // Waits at most 5 s; no message within that time counts the same as an error.
        GstMessage *end = gst_bus_timed_pop_filtered(bus, 5 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (!end || GST_MESSAGE_TYPE(end) == GST_MESSAGE_ERROR)
            problem = QStringLiteral("the MPEG-2 video encoder refuses every picture (avenc_mpeg2video of this GStreamer)");
        if (end)
            gst_message_unref(end);
        gst_object_unref(bus);
        // Going to NULL before the last unref stops the trial's streaming thread.
        gst_element_set_state(trial, GST_STATE_NULL);
        gst_object_unref(trial);
    });
    return problem;
}

StreamRecipeResult BuildStreamProgram(const QString &feedName, const StreamSettings &settings, bool painted)
{
    StreamRecipeResult result;
    const QByteArray feed = feedName.toUtf8();

    GstElement *videoSource = Make("intervideosrc", "video-feed");
    GstElement *videoQueue = Make("queue", "video-queue");
    GstElement *videoConvert = Make("videoconvert", "video-convert");
    GstElement *videoScale = Make("videoscale", "video-scale");
    // With a painter the capsfilter forces BGRA at the stream's size and rate, so the probe on its
    // source pad sees pictures a QImage can wrap; encoderConvert then turns them into what the
    // encoder takes. Without one the picture stays I420.
    GstElement *videoCaps = Caps("painted", gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, painted ? "BGRA" : "I420",
                                                                "width", G_TYPE_INT, settings.width, "height", G_TYPE_INT, settings.height,
                                                                "framerate", GST_TYPE_FRACTION, settings.fpsNum, settings.fpsDen, nullptr));
    GstElement *encoderConvert = Make("videoconvert", "encoder-convert");
    GstElement *videoEncoder = VideoEncoder(settings);
    GstElement *videoParser = Make(settings.video == StreamSettings::Video::Mpeg2 ? "mpegvideoparse" : "h264parse", "video-parser");

    GstElement *audioSource = Make("interaudiosrc", "audio-feed");
    GstElement *audioQueue = Make("queue", "audio-queue");
    GstElement *audioConvert = Make("audioconvert", "audio-convert");
    GstElement *audioResample = Make("audioresample", "audio-resample");
    // The sound is always made 48 kHz stereo, whatever the feed writes.
    GstElement *audioCaps = Caps("audio-caps", gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, 48000, "channels", G_TYPE_INT, 2, nullptr));
    GstElement *audioEncoder = AudioEncoder(settings);

    GstElement *muxer = Make("mpegtsmux", "muxer");
    GstElement *appsink = Make("appsink", "program-out");

    GstElement *pipeline = gst_pipeline_new("stream-program");
    // gst_pipeline_new returns a floating reference; sinking it leaves one strong reference, which
    // the failure paths unref and StreamProgram owns.
    gst_object_ref_sink(pipeline);
    if (!AddAll(GST_BIN(pipeline),
                {videoSource, videoQueue, videoConvert, videoScale, videoCaps, encoderConvert, videoEncoder, videoParser,
                 audioSource, audioQueue, audioConvert, audioResample, audioCaps, audioEncoder, muxer, appsink},
                result.error,
                {"intervideosrc", "queue", "videoconvert", "videoscale", "capsfilter", "videoconvert", "video encoder", "video parser",
                 "interaudiosrc", "queue", "audioconvert", "audioresample", "capsfilter", "audio encoder", "mpegtsmux", "appsink"})) {
        gst_object_unref(pipeline);
        return result;
    }

    // "channel" names the intervideosink/interaudiosink pair the sources read from.
    g_object_set(videoSource, "channel", feed.constData(), "timeout", HoldLastPictureNs, nullptr);
    g_object_set(audioSource, "channel", feed.constData(), nullptr);
    // The picture source takes the feed's latest picture a frame before the
    // tick it stamps it with, and that picture is on average half a frame old;
    // the sound source hands on what its feed wrote about 12 ms earlier than
    // the picture's (measured with a flash and a beep written together). The
    // sound leaves later by the difference, so the two stay together.
    const GstClockTime frame = gst_util_uint64_scale(GST_SECOND, settings.fpsDen, settings.fpsNum);
    GstPad *soundOut = gst_element_get_static_pad(audioSource, "src");
    // At 25/1 a frame is 40 ms, so the sound is shifted by 60 + 12 = 72 ms.
    gst_pad_set_offset(soundOut, gint64(frame * 3 / 2 + 12 * GST_MSECOND));
    gst_object_unref(soundOut);
    // The sources sample their feeds on the clock; the queues take the
    // encoders' time off that sampling so no tick is missed.
    for (GstElement *queue : {videoQueue, audioQueue})
        g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time", guint64(GST_SECOND), nullptr);

    // 90 kHz ticks: PCR every 20 ms, PAT/PMT every 50 ms, SDT every 500 ms.
    g_object_set(muxer, "alignment", 7, "pcr-interval", 1800u, "pat-interval", 4500u, "pmt-interval", 4500u,
                 "si-interval", 45000u, "bitrate", guint64(std::max(0, settings.muxKbps)) * 1000, nullptr);
    // The keys name the sink pads requested below, so both elementary streams belong to program
    // StreamServiceId; the pad names must match these keys.
    GstStructure *programMap = gst_structure_new("program_map", "sink_256", G_TYPE_INT, StreamServiceId,
                                                 "sink_257", G_TYPE_INT, StreamServiceId, nullptr);
    g_object_set(muxer, "prog-map", programMap, nullptr);
    gst_structure_free(programMap);

    // Unsynced and never prerolling, the appsink passes on buffers as soon as the muxer makes
    // them, keeping at most 200 and dropping the oldest when nothing pulls, so the program never
    // waits on the sender.
    g_object_set(appsink, "sync", FALSE, "async", FALSE, "max-buffers", 200u, "drop", TRUE, "enable-last-sample", FALSE, nullptr);

    const bool videoLinked = gst_element_link_many(videoSource, videoQueue, videoConvert, videoScale, videoCaps, encoderConvert,
                                                   videoEncoder, videoParser, nullptr);
    const bool audioLinked = gst_element_link_many(audioSource, audioQueue, audioConvert, audioResample, audioCaps, audioEncoder, nullptr);
    GstPadTemplate *sinkTemplate = gst_element_get_pad_template(muxer, "sink_%d");
    // The pad names match the program_map keys and StreamVideoPid/StreamAudioPid.
    GstPad *videoPad = gst_element_request_pad(muxer, sinkTemplate, "sink_256", nullptr);
    GstPad *audioPad = gst_element_request_pad(muxer, sinkTemplate, "sink_257", nullptr);
    GstPad *videoOut = gst_element_get_static_pad(videoParser, "src");
    GstPad *audioOut = gst_element_get_static_pad(audioEncoder, "src");
    // Short-circuits: when a pad request failed, nothing is linked, and the unref loop below skips
    // the null pads.
    const bool muxLinked = videoPad && audioPad && gst_pad_link(videoOut, videoPad) == GST_PAD_LINK_OK
                           && gst_pad_link(audioOut, audioPad) == GST_PAD_LINK_OK && gst_element_link(muxer, appsink);
    // Drops only our references; the requested pads stay on the muxer.
    for (GstPad *pad : {videoPad, audioPad, videoOut, audioOut})
        if (pad)
            gst_object_unref(pad);
    if (!videoLinked || !audioLinked || !muxLinked) {
        result.error = QStringLiteral("the stream's elements do not link");
        gst_object_unref(pipeline);
        return result;
    }

    result.program.pipeline = pipeline;
    result.program.muxer = muxer;
    result.program.appsink = appsink;
    if (painted) {
        GstPad *pad = gst_element_get_static_pad(videoCaps, "src");
        result.program.paintPad = pad;
        // The pointer stays valid after the unref because videoCaps keeps its static pad for as
        // long as the pipeline lives.
        gst_object_unref(pad); // the element holds it for the pipeline's life
    }
    return result;
}
