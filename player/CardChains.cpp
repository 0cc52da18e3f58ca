/*
 * Builds the playback graphs that feed the card decoder held in ChainContext, one for MPEG files
 * and one for AVI files. Each build replaces player.graph with a new MediaGraph, adds its own
 * reference to the card and a file source, joins a splitter, and prerolls it within one wait
 * budget. It then links video and audio pins to the card's "Video In" and "Audio In". A failure
 * returns a negative code naming the step and leaves the partly built graph in player. Success
 * goes through finish, which releases the splitter, settles the graph, marks its origin and
 * returns 0.
 */
#include "player/Chains.h"

#include "player/FilterClasses.h"
#include "player/Filters.h"
#include "player/GraphPins.h"
#include "player/Gst.h"
#include "player/Splitter.h"
#include "platform/ProgramLayout.h"

#include <QDir>

namespace {

GstElement *addSource(MediaGraph &graph, const QString &fileName, const char *name)
{
    // LoadFile is called only when the filter could be made.
    GstElement *source = graph.add(CreateFilter(clsid::FileSource), name);
    if (source)
        LoadFile(source, fileName);
    return source;
}

// The filter of a module in Codecs/, else the registered one when registeredToo.
GstElement *moduleOrRegistered(const char *module, const char *classId, bool registeredToo)
{
    GstElement *filter = nullptr;
    // The module path is the Codecs folder plus the file name, for example
    // <home>/Codecs/mpeg2dmx.ax.
    if (CreateFilterFromModule(CodecsFolder() + QLatin1String(module), classId, &filter))
        return filter;
    return registeredToo ? CreateFilter(classId) : nullptr;
}

bool joinDemultiplexer(MediaGraph &graph, GstElement *demux, GstPad *sourceOut)
{
    if (!demux)
        return false;
    graph.add(demux, "MainConcept_MPEG_Splitter");
    if (ConnectDirect(sourceOut, PadNamed(demux, "Input")))
        return true;
    // A demultiplexer whose input will not take the source is taken out again, so the fallback can
    // join under the same name.
    graph.remove(demux);
    return false;
}

// Joins the graph's last step to the card and lets data flow.
int finish(MediaGraph &graph, GstElement *splitter, int result, const WaitBudget &budget)
{
    // Runs only once every link is in place; the settle wait takes what is left of the budget, and
    // result passes through unchanged.
    ReleaseSplitter(graph.pipeline(), splitter);
    graph.settle(budget.left());
    graph.markOrigin();
    return result;
}

}  // namespace

QString CodecsFolder()
{
    // When RAVELLE_HOME is set it decides the folder, and a relative home is resolved against the
    // working directory. Either way the path ends in a slash, so module file names can be appended
    // to it.
    const QString home = qEnvironmentVariable("RAVELLE_HOME");
    if (home.isEmpty())
        return RunningProgramLayout().libraryDir + QStringLiteral("Codecs/");
    return QDir(home).absoluteFilePath(QStringLiteral("Codecs")) + QLatin1Char('/');
}

//  FileSource_Async "Output" -> MainConcept_MPEG_Splitter "Input"
//     video pin -> Sigma_MPEG_Decoder "Video In"
//     audio pin -> Elecard Audio 0 | AC3 Filter 0 -> ACM_WRAPPER -> Sigma_PCM_Swapper -> Sigma_MPEG_Decoder "Audio In"
int BuildCardMpegChain(ChainContext &player, const QString &fileName, int formatClass, int audioCount)
{
    // A copy of player.budget; each wait below takes what is left of it.
    const WaitBudget budget(player.budget);
    player.graph = std::make_unique<MediaGraph>();
    MediaGraph &graph = *player.graph;
    // The graph takes its own reference, so the card in player outlives the graph.
    GstElement *card = player.cardDecoder ? graph.add(GST_ELEMENT(gst_object_ref(player.cardDecoder))) : nullptr;
    GstElement *source = addSource(graph, fileName, "FileSource_Async");
    GstPad *sourceOut = PadNamed(source, "Output");
    if (!sourceOut)
        return -1;

    // Format classes 2 and 10 with exactly one audio stream take the first module; class 2 with
    // two audio streams takes the second. Neither module falls back to a registered filter.
    const bool demuxA = (formatClass == 2 || formatClass == 10) && audioCount == 1;
    GstElement *demux = demuxA ? moduleOrRegistered("mpeg2dmx.ax", clsid::MpegDemuxA, false)
                               : moduleOrRegistered("mcmpgdmx.ax", clsid::MpegDemuxB, false);
    // When the module is missing or will not link, the registered fallback is tried; -4 covers
    // that failing and a failed preroll alike.
    if (!joinDemultiplexer(graph, demux, sourceOut)) {
        demux = CreateFilter(clsid::FallbackDemux);
        if (!joinDemultiplexer(graph, demux, sourceOut))
            return -4;
    }
    if (!PrerollSplitter(graph.pipeline(), demux, budget.left()))
        return -4;

    // Video is required in this chain: a file without a video pin fails with -8.
    GstPad *video = FindStreamPin(demux, GST_PAD_SRC, StreamKind::Video, 1);
    if (!video)
        return -8;
    if (!ConnectDirect(video, PadNamed(card, "Video In")))
        return -9;

    // The card takes at most one audio track, so totalTrack is 0 or 1.
    player.totalTrack = CountAudioPins(demux) > 0 ? 1 : 0;
    // No audio pin, or no card to carry one, ends the chain here with success.
    if (player.totalTrack == 0 || !card)
        return finish(graph, demux, 0, budget);

    int audioKind = 0;
    GstPad *audio = FindAudioPin(demux, 0, &audioKind);
    // An audioKind of 2 picks the AC3 filter; any other kind picks the Elecard module, or its
    // registered class when the module is absent.
    GstElement *decoder = audioKind == 2 ? graph.add(CreateFilter(clsid::Ac3Filter), "AC3 Filter 0")
                                         : graph.add(moduleOrRegistered("elaudec.ax", clsid::CardAudioDecoder, true), "Elecard Audio 0");
    // When the decoder is missing or will not link, audio stays the splitter's pin and goes
    // straight on to the ACM wrapper.
    if (decoder && ConnectIntelligent(graph.pipeline(), audio, FindNthPin(decoder, GST_PAD_SINK, 1)))
        audio = FindNthPin(decoder, GST_PAD_SRC, 1);

    // The ACM wrapper and the swapper are required; each missing element or failed link returns
    // its own code, from -13 to -17.
    GstElement *acm = graph.add(CreateFilter(clsid::AcmWrapper), "ACM_WRAPPER");
    if (!acm)
        return -13;
    if (!ConnectIntelligent(graph.pipeline(), audio, PadNamed(acm, "In")))
        return -14;
    audio = PadNamed(acm, "Out");

    GstElement *swapper = graph.add(moduleOrRegistered("rmswap.ax", clsid::PcmSwapper, true), "Sigma_PCM_Swapper");
    if (!ConnectIntelligent(graph.pipeline(), audio, PadNamed(swapper, "Input")))
        return -16;
    audio = PadNamed(swapper, "Output");

    if (!ConnectDirect(audio, PadNamed(card, "Audio In")))
        return -17;
    return finish(graph, demux, 0, budget);
}

//  FileSource_Async "Output" -> AVI_Splitter "Input"
//     audio pin -> Sigma_Designs_PCM_Swapper -> Sigma_MPEG_Decoder "Audio In"
//     "Stream 00" | "Video" -> Sigma_MPEG_Decoder "Video In"
// The source is joined to the splitter and the card is put into the graph
// before its pins are used.
int BuildCardAviChain(ChainContext &player, const QString &fileName)
{
    const WaitBudget budget(player.budget);
    player.graph = std::make_unique<MediaGraph>();
    MediaGraph &graph = *player.graph;
    GstElement *card = player.cardDecoder ? graph.add(GST_ELEMENT(gst_object_ref(player.cardDecoder))) : nullptr;
    GstElement *source = addSource(graph, fileName, "FileSource_Async");
    GstPad *sourceOut = PadNamed(source, "Output");
    if (!sourceOut)
        return -1;
    GstElement *splitter = graph.add(CreateFilter(clsid::CardAviSplitter), "AVI_Splitter");
    if (!splitter)
        return -2;
    // The source joins the splitter's first input pin before preroll.
    ConnectDirect(sourceOut, FindNthPin(splitter, GST_PAD_SINK, 1));
    if (!PrerollSplitter(graph.pipeline(), splitter, budget.left()))
        return -2;

    // Audio is optional here. With no audio pin the card gets none, and a swapper that is missing
    // or will not link leaves the splitter's pin to go straight to the card.
    if (GstPad *audio = FindStreamPin(splitter, GST_PAD_SRC, StreamKind::Audio, 1)) {
        if (GstElement *swapper = graph.add(CreateFilter(clsid::PcmSwapper), "Sigma_Designs_PCM_Swapper")) {
            if (ConnectIntelligent(graph.pipeline(), audio, PadNamed(swapper, "Input")))
                audio = PadNamed(swapper, "Output");
        }
        if (!ConnectDirect(audio, PadNamed(card, "Audio In")))
            return -5;
    }
    // The video pin is "Stream 00", else "Video"; a splitter with neither pin finishes without
    // video instead of failing.
    GstPad *video = PadNamed(splitter, "Stream 00");
    if (!video)
        video = PadNamed(splitter, "Video");
    if (video && !ConnectDirect(video, PadNamed(card, "Video In")))
        return -6;
    // As in the MPEG chain, totalTrack is 0 or 1.
    player.totalTrack = CountAudioPins(splitter) > 0 ? 1 : 0;
    return finish(graph, splitter, 0, budget);
}
