/*
 * Builds the preview graph for a clip as an MPEG or an AVI chain, then drives it through run,
 * pause, seek and close. Each open closes the previous graph and makes a fresh one. It prerolls
 * the splitter until its stream pins appear, joins decoder, renderer and sound, then releases the
 * splitter and settles the graph. It returns the length in ms or a negative code for the step that
 * failed.
 */
#include "player/Preview.h"

#include "player/Chains.h"
#include "player/FilterClasses.h"
#include "player/Filters.h"
#include "player/GraphPins.h"
#include "player/Splitter.h"
#include "player/VideoWindow.h"

namespace {

GstPad *sourceOutput(GstElement *source)
{
    GstPad *pad = PadNamed(source, "Output");
    return pad ? pad : PadNamed(source, "StreamOut");
}

// The last output pin whose upper-cased name holds one of the words.
GstPad *lastPinNamed(GstElement *element, std::initializer_list<const char *> words)
{
    // Later matches overwrite earlier ones, so with pins "Video 1" and "Video 2" the result is
    // "Video 2"; "AUDIO 1 (AC3)" matches AUDIO as well.
    GstPad *found = nullptr;
    for (GstPad *pad : PadsOf(element)) {
        if (!GST_PAD_IS_SRC(pad))
            continue;
        const QString name = PinInfoOf(pad).name.toUpper();
        for (const char *word : words) {
            if (name.contains(QLatin1String(word)))
                found = pad;
        }
    }
    return found;
}

void addSoundOutput(MediaGraph &graph, GstPad *audio)
{
    if (!audio)
        return;
    if (GstElement *sound = graph.add(CreateFilter(clsid::DefaultSoundRenderer), "Default_DirectSound_Device"))
        ConnectIntelligent(graph.pipeline(), audio, PadNamed(sound, "Audio Input pin (rendered)"));
}

}  // namespace

int TPreview::lengthMs() const
{
    gint64 duration = 0;
    // The duration comes in nanoseconds and is divided down to ms: a 90 s clip gives 90000. A
    // graph that cannot report a duration gives 0.
    return graph_ && graph_->duration(duration) ? int(duration / GST_MSECOND) : 0;
}

// Sigma_Designs_Tavrix_Source -> Elecard_MPEG_Demultiplexer -> Elecard_MPEG2_Video_Decoder -> VideoRenderer
//                                                           -> Default_DirectSound_Device
int TPreview::openMpeg(const QString &fileName, quintptr window)
{
    MediaGraph &graph = *graph_;
    GstElement *source = graph.add(CreateFilter(clsid::FileSource), "Sigma_Designs_Tavrix_Source");
    LoadFile(source, fileName);
    GstElement *demux = graph.add(CreateFilter(clsid::MpegDemuxB), "Elecard_MPEG_Demultiplexer");
    if (!demux)
        return -3;
    if (!ConnectDirect(sourceOutput(source), PadNamed(demux, "Input")))
        return -4;
    // The demultiplexer's pins exist only once data flows, so they are looked up after this wait.
    PrerollSplitter(graph.pipeline(), demux, kPrerollTimeout);
    GstPad *video = lastPinNamed(demux, {"VIDEO"});
    GstPad *audio = lastPinNamed(demux, {"AUDIO", "AC3", "PCM"});
    // Without a video pin the chain carries sound only, and no renderer is bound to the window.
    if (video) {
        GstElement *decoder = graph.add(CreateFilter(clsid::ElecardMpeg2Decoder), "Elecard_MPEG2_Video_Decoder");
        if (!decoder)
            return -6;
        if (!ConnectIntelligent(graph.pipeline(), video, PadNamed(decoder, "In")))
            return -7;
        GstElement *renderer = graph.add(CreateFilter(clsid::VideoRenderer), "VideoRenderer");
        if (!renderer)
            return -8;
        if (!ConnectIntelligent(graph.pipeline(), PadNamed(decoder, "Out"), PadNamed(renderer, "In")))
            return -9;
        BindVideoWindow(renderer, window);
    }
    addSoundOutput(graph, audio);
    // Release comes after every wanted pin is linked; unlinked pins then end in discarding sinks,
    // and the held data starts to flow.
    ReleaseSplitter(graph.pipeline(), demux);
    graph.settle(kPrerollTimeout);
    graph.markOrigin();
    return lengthMs();
}

// Sigma_Designs_Tavrix_Source -> Window_AVI_Splitter "Stream 00" -> DivX5.21 Decoder Filter -> Video_Renderer
//                                                    "Stream 01" -> Default_DirectSound_Device
int TPreview::openAvi(const QString &fileName, quintptr window)
{
    MediaGraph &graph = *graph_;
    GstElement *source = graph.add(CreateFilter(clsid::AviSource), "Sigma_Designs_Tavrix_Source");
    if (!source)
        return -3;
    LoadFile(source, fileName);
    GstElement *splitter = graph.add(CreateFilter(clsid::PlatformAviSplitter), "Window_AVI_Splitter");
    if (!splitter)
        return -4;
    GstElement *decoder = graph.add(CreateFilter(clsid::DivxDecoder), "DivX5.21 Decoder Filter");
    if (!decoder)
        return -5;
    if (!ConnectDirect(sourceOutput(source), PadNamed(splitter, "input pin")))
        return -6;
    PrerollSplitter(graph.pipeline(), splitter, kPrerollTimeout);
    // The AVI splitter's numbered pins are taken as stream 00 for video and stream 01 for sound,
    // with the named audio pin as the fallback.
    GstPad *video = PadNamed(splitter, "Stream 00");
    if (!video)
        return -7;
    if (!ConnectIntelligent(graph.pipeline(), video, PadNamed(decoder, "In")))
        return -8;
    GstElement *renderer = graph.add(CreateFilter(clsid::VideoRenderer), "Video_Renderer");
    if (!ConnectIntelligent(graph.pipeline(), PadNamed(decoder, "Out"), PadNamed(renderer, "In")))
        return -9;
    BindVideoWindow(renderer, window);
    GstPad *audio = PadNamed(splitter, "Stream 01");
    addSoundOutput(graph, audio ? audio : PadNamed(splitter, "01) Audio Stream"));
    ReleaseSplitter(graph.pipeline(), splitter);
    graph.settle(kPrerollTimeout);
    graph.markOrigin();
    return lengthMs();
}

int TPreview::OpenPreview(const QString &fileName, quintptr window, int formatIndex)
{
    // Indices 0 and 1 take the MPEG chain, and 2 and 5 take the AVI chain. Any other index returns
    // 0 before the close, so the current preview stays open.
    const bool mpeg = formatIndex == 0 || formatIndex == 1;
    const bool avi = formatIndex == 2 || formatIndex == 5;
    if (!mpeg && !avi)
        return 0;
    PreviewClose();
    graph_ = std::make_unique<MediaGraph>();
    const int result = mpeg ? openMpeg(fileName, window) : openAvi(fileName, window);
    // For MPEG, a code from -3 to -8 drops the half-built graph, so Graph() returns null. A -9 and
    // every AVI result keep the graph until the next open or close.
    if (mpeg && result <= -3 && result >= -8)
        graph_.reset();
    return result;
}

void TPreview::PreviewRun()
{
    if (graph_)
        graph_->run();
}

void TPreview::PreviewPause()
{
    if (graph_)
        graph_->pause();
}

void TPreview::PreviewClose()
{
    if (!graph_)
        return;
    graph_->stop();
    graph_.reset();
}

int TPreview::PreviewPosition() const
{
    gint64 position = 0;
    return graph_ && graph_->position(position) ? int(position / GST_MSECOND) : 0;
}

bool TPreview::PreviewEnded()
{
    return graph_ && graph_->finished();
}

void TPreview::setPreviewPosition(int ms)
{
    // ms is widened to 64 bits before scaling to nanoseconds, so a large position such as 3000000
    // ms does not overflow an int.
    if (graph_)
        graph_->seek(gint64(ms) * GST_MSECOND);
}
