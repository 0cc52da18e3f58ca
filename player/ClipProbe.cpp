/*
 * Measures a clip without playing it: a per-format builder joins a source, splitter and video
 * decoder in a MediaGraph ending in a measuring renderer, then measure lets it settle, reads the
 * duration, counts frames and saves a thumbnail from 1.5 s in. SignatureClass picks the builder
 * from the file's name and first 32 bytes, and ProbeClip joins the two for the station's output
 * mode. Each builder stops with its own negative code at the first step that fails.
 */
#include "player/ClipProbe.h"

#include "player/FilterClasses.h"
#include "player/Filters.h"
#include "player/GraphPins.h"
#include "player/Gst.h"
#include "player/MediaGraph.h"
#include "player/Splitter.h"
#include "player/Thumbnail.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// Shared by the splitter preroll and each settle, so one probe can wait several times this long.
constexpr std::chrono::milliseconds kProbeTimeout{5000};
constexpr gint64 kThumbnailAt = 1500 * GST_MSECOND;

GstPad *sourceOutput(GstElement *source)
{
    // The source's output pad is "Output", or failing that "StreamOut".
    GstPad *pad = PadNamed(source, "Output");
    return pad ? pad : PadNamed(source, "StreamOut");
}

int framesOf(GstElement *renderer, gint64 duration)
{
    GstPad *in = PadNamed(renderer, "In");
    gint64 frames = 0;
    // GST_FORMAT_DEFAULT for video is a frame count; only a positive answer is used.
    if (in && gst_pad_peer_query_duration(in, GST_FORMAT_DEFAULT, &frames) && frames > 0)
        return int(frames);
    CapsRef caps(in ? gst_pad_get_current_caps(in) : nullptr);
    int num = 0, den = 1;
    if (!caps || !gst_structure_get_fraction(gst_caps_get_structure(caps.get(), 0), "framerate", &num, &den) || den == 0)
        return 0;
    // Otherwise frames = duration × framerate, rounded: 10 s at 30000/1001 gives 299.7, so 300. No
    // caps, no framerate or a zero denominator gives 0.
    return int(gst_util_uint64_scale_round(guint64(duration), guint64(num), guint64(den) * GST_SECOND));
}

// Lets the built graph settle without playing, measures it and writes the thumbnail.
ClipMeasure measure(MediaGraph &graph, GstElement *splitter, GstElement *renderer, const QString &fileName, ClipMeasure m)
{
    ReleaseSplitter(graph.pipeline(), splitter);
    graph.settle(kProbeTimeout);
    graph.markOrigin();
    gint64 duration = 0;
    // Without a duration the length is -1, with no frames or thumbnail.
    if (!graph.duration(duration)) {
        m.length = -1;
        return m;
    }
    // Whole seconds, truncated: 90.9 s gives 90.
    m.length = int(duration / GST_SECOND);
    m.frames = framesOf(renderer, duration);
    // After a failed seek the thumbnail is whatever the renderer last held.
    if (graph.seek(kThumbnailAt))
        graph.settle(kProbeTimeout);
    GstRef<GstElement> window(gst_bin_get_by_name(GST_BIN(renderer), "window"));
    GstSample *sample = nullptr;
    if (window)
        g_object_get(window.get(), "last-sample", &sample, nullptr);
    // Called even when no sample was got; the reference g_object_get handed over is dropped after.
    WriteThumbnail(sample, ThumbnailPath(fileName));
    if (sample)
        gst_sample_unref(sample);
    return m;
}

int mpegCodeOf(GstPad *pin, int code)
{
    // Current caps if negotiated, otherwise what the pad could take.
    CapsRef caps(gst_pad_get_current_caps(pin));
    if (!caps)
        caps.reset(gst_pad_query_caps(pin, nullptr));
    int version = 0;
    if (caps && !gst_caps_is_any(caps.get()) && gst_caps_get_size(caps.get()) > 0) {
        const GstStructure *s = gst_caps_get_structure(caps.get(), 0);
        // mpegversion 1 gives 0 and 2 gives 1; any other version, non-MPEG caps or no caps keep
        // the given code.
        if (gst_structure_has_name(s, "video/mpeg") && gst_structure_get_int(s, "mpegversion", &version))
            return version == 1 ? 0 : version == 2 ? 1 : code;
    }
    return code;
}

bool startsWith(const QByteArray &head, int offset, const char *text)
{
    // mid past the end yields a shorter array, so text beyond the header never matches.
    return head.mid(offset, qsizetype(std::strlen(text))) == QByteArray(text);
}

}  // namespace

QString ThumbnailPath(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + QLatin1String(".jpg"));
}

int SignatureClass(const QString &fileName)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile())
        return -1;
    // A name containing ".WAV" anywhere, in any case, is class 4 without being read.
    if (fileName.toUpper().contains(QLatin1String(".WAV")))
        return 4;
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(32);
    // Every test below reads within the first 32 bytes, so shorter files are -1.
    if (head.size() < 32)
        return -1;
    if (startsWith(head, 0, "RIFF") && startsWith(head, 8, "CDXA") && startsWith(head, 12, "fmt"))
        return 0;
    if (head.startsWith(QByteArray::fromHex("000001B3")))
        return 0;
    // The same RIFF/CDXA/fmt pattern, shifted by 16 bytes.
    if (startsWith(head, 16, "RIFF") && startsWith(head, 24, "CDXA") && startsWith(head, 28, "fmt"))
        return 0;
    if (startsWith(head, 0, "RIFF") && startsWith(head, 8, "AVI") && startsWith(head, 12, "LIST"))
        return 2;
    if (startsWith(head, 0, "RIFF") && startsWith(head, 8, "WAVE") && startsWith(head, 12, "fmt"))
        return 4;
    // Tests run in order and the first match wins; offsets 4 and 15 must hold "mdat" and "r".
    if (startsWith(head, 4, "mdat") && startsWith(head, 15, "r"))
        return 7;
    return -1;
}

// Sigma_Designs_Tavrix_Source -> Elecard_MPEG_Demultiplexer -> Elecard_MPEG2_Video_Decoder -> Video_Renderer
ClipMeasure ProbeMpegClip(const QString &fileName, int formatCode)
{
    EnsureGstreamer();
    ClipMeasure m;
    m.formatCode = formatCode;
    MediaGraph graph;
    GstElement *source = graph.add(CreateFilter(clsid::FileSource), "Sigma_Designs_Tavrix_Source");
    // Failure codes: -3 source, -4 demultiplexer, -5 decoder, -6 source link, -8 video link, -9
    // renderer link, each with 0 frames.
    if (!source)
        return {-3, 0, formatCode};
    LoadFile(source, fileName);
    GstElement *demux = graph.add(CreateFilter(clsid::MpegDemuxB), "Elecard_MPEG_Demultiplexer");
    if (!demux)
        return {-4, 0, formatCode};
    GstElement *decoder = graph.add(CreateFilter(clsid::ElecardMpegVideoDecoder), "Elecard_MPEG2_Video_Decoder");
    if (!decoder)
        return {-5, 0, formatCode};
    if (!ConnectDirect(sourceOutput(source), PadNamed(demux, "Input")))
        return {-6, 0, formatCode};
    // Stream pads are looked up only after this preroll, which waits up to kProbeTimeout.
    PrerollSplitter(graph.pipeline(), demux, kProbeTimeout);
    GstPad *video = FindStreamPin(demux, GST_PAD_SRC, StreamKind::Video, 1);
    if (!ConnectDirect(video, PadNamed(decoder, "In")))
        return {-8, 0, formatCode};
    // Refined once the video pad is linked, so the -9 return below already carries it.
    m.formatCode = mpegCodeOf(video, formatCode);
    GstElement *renderer = graph.add(CreateMeasuringRenderer("Video_Renderer"));
    if (!ConnectIntelligent(graph.pipeline(), PadNamed(decoder, "Out"), PadNamed(renderer, "In")))
        return {-9, 0, m.formatCode};
    return measure(graph, demux, renderer, fileName, m);
}

// Sigma_Designs_Tavrix_Source -> Window_AVI_Splitter -> DivX5.21 Decoder Filter -> Video_Renderer
ClipMeasure ProbeAviClip(const QString &fileName, int formatCode)
{
    EnsureGstreamer();
    ClipMeasure m;
    m.formatCode = formatCode;
    MediaGraph graph;
    GstElement *source = graph.add(CreateFilter(clsid::FileSource), "Sigma_Designs_Tavrix_Source");
    if (!source)
        return {-3, 0, formatCode};
    LoadFile(source, fileName);
    GstElement *splitter = graph.add(CreateFilter(clsid::WindowAviSplitter), "Window_AVI_Splitter");
    if (!splitter)
        return {-4, 0, formatCode};
    GstElement *decoder = graph.add(CreateFilter(clsid::FfdshowVideoDecoder), "DivX5.21 Decoder Filter");
    if (!decoder)
        return {-5, 0, formatCode};
    // Here the splitter's first sink pad takes the source, and the video link goes through
    // ConnectIntelligent.
    if (!ConnectDirect(sourceOutput(source), FindNthPin(splitter, GST_PAD_SINK, 1)))
        return {-6, 0, formatCode};
    PrerollSplitter(graph.pipeline(), splitter, kProbeTimeout);
    GstPad *video = FindStreamPin(splitter, GST_PAD_SRC, StreamKind::Video, 1);
    if (!ConnectIntelligent(graph.pipeline(), video, PadNamed(decoder, "In")))
        return {-8, 0, formatCode};
    GstElement *renderer = graph.add(CreateMeasuringRenderer("Video_Renderer"));
    if (!ConnectIntelligent(graph.pipeline(), PadNamed(decoder, "Out"), PadNamed(renderer, "In")))
        return {-9, 0, formatCode};
    return measure(graph, splitter, renderer, fileName, m);
}

// Sigma_Designs_Tavrix_Source (splitter source) -> DivX5.21 Decoder Filter -> Video_Renderer
ClipMeasure ProbeHdClip(const QString &fileName)
{
    EnsureGstreamer();
    MediaGraph graph;
    // This source splits the file itself, so there is no separate splitter, no -4 or -6, and the
    // code stays -1.
    GstElement *source = graph.add(CreateFilter(clsid::SplitterSource), "Sigma_Designs_Tavrix_Source");
    if (!source)
        return {-3, 0, -1};
    LoadFile(source, fileName);
    GstElement *decoder = graph.add(CreateFilter(clsid::FfdshowVideoDecoder), "DivX5.21 Decoder Filter");
    if (!decoder)
        return {-5, 0, -1};
    PrerollSplitter(graph.pipeline(), source, kProbeTimeout);
    GstPad *video = FindStreamPin(source, GST_PAD_SRC, StreamKind::Video, 1);
    if (!ConnectIntelligent(graph.pipeline(), video, PadNamed(decoder, "In")))
        return {-8, 0, -1};
    GstElement *renderer = graph.add(CreateMeasuringRenderer("Video_Renderer"));
    if (!ConnectIntelligent(graph.pipeline(), PadNamed(decoder, "Out"), PadNamed(renderer, "In")))
        return {-9, 0, -1};
    return measure(graph, source, renderer, fileName, {});
}

int ProbeClip(QWidget *parent, const QString &fileName, int playMode, int &frames, int &formatCode, const ProbeWarning &warn)
{
    ClipMeasure m;
    // HD mode reports format code 1 whatever the clip holds.
    if (playMode == 1) {
        m = ProbeHdClip(fileName);
        m.formatCode = 1;
    } else {
        const int signature = SignatureClass(fileName);
        switch (signature) {
        // Unknown signatures (-1) are tried as MPEG, starting from code -1.
        case -1: case 0: case 1:
            m = ProbeMpegClip(fileName, signature);
            break;
        case 2: case 5:
            m = ProbeAviClip(fileName, signature);
            break;
        default:
            // A refused format warns only with a parent, returns 0 and writes neither frames nor
            // formatCode.
            if (parent && warn)
                warn(parent, QStringLiteral("Not supported video formats! Error code: [%1]!").arg(signature));
            return 0;
        }
    }
    // Negative lengths warn even without a parent.
    if (m.length < 0 && warn)
        warn(parent, QStringLiteral("Connection filtering decoder error, error code: [%1]!").arg(m.length));
    frames = m.frames;
    formatCode = m.formatCode;
    return m.length;
}
