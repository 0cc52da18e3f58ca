/*
 * Builds the graph for a file clip. A splitter source is pre-rolled so its streams exist. The
 * first video stream goes through a decoder (LAV first, ffdshow as the fallback), an overlay mixer
 * that stretches to the window's client size, and a renderer bound to the output window. Up to two
 * audio tracks each go through a decoder, an AC3 filter, an optional gain and a sound device. With
 * a stream feed, the decoded pictures and the first track are branched to it, or go to it alone
 * when there is no window. Failures return PlayerFailureCode values; success returns 0.
 */
#include "player/Chains.h"

#include "player/AudioDevices.h"
#include "player/FilterClasses.h"
#include "player/Filters.h"
#include "player/GraphPins.h"
#include "player/PlayerResult.h"
#include "player/Gst.h"
#include "player/OutputTap.h"
#include "player/Splitter.h"
#include "player/StreamFeed.h"
#include "player/VideoWindow.h"
#include "player/WindowSize.h"

#include <gst/video/videooverlay.h>

#include <cmath>
#include <initializer_list>

namespace {

// Tries the names in order and returns the first pad the element has, so one call accepts the
// several pin names a filter may use; returns nullptr when none match.
GstPad *firstPad(GstElement *element, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (GstPad *pad = PadNamed(element, name))
            return pad;
    }
    return nullptr;
}

// A gain element holding the clip's loudness gain, between the decoding and
// the sound output, set before the graph pre-rolls.
GstPad *addLoudnessGain(MediaGraph &graph, GstPad *current, int track, double gainDb)
{
    // 0 dB is a factor of 1, so no element is added and the caller's pad is passed straight back.
    if (gainDb == 0)
        return current;
    const QByteArray name = QStringLiteral("Loudness Gain %1").arg(track).toLatin1();
    GstElement *gain = graph.add(gst_element_factory_make("volume", nullptr), name.constData());
    if (!gain)
        return current;
    // Converts decibels to a linear factor, 10^(dB/20): -6 dB gives about 0.501, +6 dB about
    // 1.995.
    g_object_set(gain, "volume", std::pow(10.0, gainDb / 20.0), nullptr);
    // When the link fails the previous pad is returned, so the track carries on without the gain.
    if (!ConnectIntelligent(graph.pipeline(), current, PadNamed(gain, "sink")))
        return current;
    return PadNamed(gain, "src");
}

// Each stage is tried in turn, and current only moves on when a stage is created and linked. A
// missing or refusing element is thus skipped, and the next stage attaches to whatever last
// connected. Names carry the track number so the elements of tracks 0 and 1 stay distinct in the
// graph.
void buildAudioTrack(MediaGraph &graph, GstPad *pin, int track, const ChainContext &player)
{
    const double gainDb = player.audioGainDb;
    const int playerNumber = player.playerNumber;
    GstPad *current = pin;
    const QByteArray decoderName = QStringLiteral("ffdshow_Audio_Decoder %1").arg(track).toLatin1();
    if (GstElement *decoder = graph.add(CreateFilter(clsid::FfdshowAudioDecoder), decoderName.constData())) {
        // The decoder is joined with no converters in between, unlike the AC3 filter and the later
        // stages.
        if (ConnectDirect(current, PadNamed(decoder, "In")))
            current = PadNamed(decoder, "Out");
    }
    const QByteArray ac3Name = QStringLiteral("AC3 Filter %1").arg(track).toLatin1();
    if (GstElement *ac3 = graph.add(CreateFilter(clsid::Ac3Filter), ac3Name.constData())) {
        if (ConnectIntelligent(graph.pipeline(), current, FindNthPin(ac3, GST_PAD_SINK, 1)))
            current = FindNthPin(ac3, GST_PAD_SRC, 1);
    }
    current = addLoudnessGain(graph, current, track, gainDb);
    // The first track goes to the channel's stream; without an output window
    // the stream is the channel's only output, and other tracks play nowhere.
    const bool streamOnly = !player.streamFeed.isEmpty() && player.window == 0;
    // Only track 0 reaches the feed. When the stream is the only output, this track ends at the
    // feed and the function returns before any sound device is added.
    if (track == 0 && !player.streamFeed.isEmpty()) {
        GstElement *feed = MakeFeedAudioSink(player.streamFeed, player.feedWriter, streamOnly);
        if (streamOnly) {
            if (graph.add(feed, "Stream Feed Audio")) {
                ConnectIntelligent(graph.pipeline(), current, PadNamed(feed, "Audio Input pin (rendered)"));
                TapAudioOutput(feed, playerNumber);
            }
            return;
        }
        // With a window as well, BranchTo splits the sound toward the feed; when it returns a pad,
        // the device below is linked to that pad instead.
        if (GstPad *rest = BranchTo(graph.pipeline(), current, feed))
            current = rest;
    }
    const QByteArray deviceName = QStringLiteral("Default_DirectSound_Device %1").arg(track).toLatin1();
    // When the stream is the only output, tracks after the first go to a silent output, so they
    // still end in a sink.
    if (GstElement *device = graph.add(streamOnly ? MakeSilentOutput() : FindAudioDevice(0), deviceName.constData())) {
        ConnectIntelligent(graph.pipeline(), current, firstPad(device, {"Audio Input pin (rendered)", "In"}));
        TapAudioOutput(device, playerNumber);
    }
}

}  // namespace

// source --"Video 1"--> MPEG_DECODE_ID --> Overlay Mixer (stretch) --> Video_Render (output window)
//        --"Audio i"--> ffdshow_Audio_Decoder i --> AC3 Filter i [--> Loudness Gain i] --> Default_DirectSound_Device i   (i < 2)
// With a stream, the decoded pictures and the first track also go to the
// channel's stream feed; without an output window, to the feed alone.
int BuildHdChain(ChainContext &player, const QString &fileName)
{
    // One budget covers the whole build: the splitter pre-roll and the final settle both take
    // whatever is left of it.
    const WaitBudget budget(player.budget);
    player.graph = std::make_unique<MediaGraph>();
    MediaGraph &graph = *player.graph;
    // Without a source element there are no streams to play, so the build reports no video stream.
    GstElement *source = graph.add(CreateFilter(clsid::SplitterSource));
    if (!source)
        return PlayerFailureCode(PlayerFailure::NoVideoStream);
    LoadFile(source, fileName);
    // The splitter must pre-roll before its stream pins exist. If the pre-roll fails, video stays
    // null and the build fails the same way as a file with no video.
    GstPad *video = PrerollSplitter(graph.pipeline(), source, budget.left())
                        ? FindStreamPin(source, GST_PAD_SRC, StreamKind::Video, 1)
                        : nullptr;
    if (!video)
        return PlayerFailureCode(PlayerFailure::NoVideoStream);

    // When neither decoder can be created, the splitter's video pin goes on undecoded to the mixer
    // or renderer.
    GstElement *decoder = CreateFilter(clsid::LavVideoDecoder);
    if (!decoder)
        decoder = CreateFilter(clsid::FfdshowVideoDecoder);
    if (decoder) {
        // For player 3 this gives "MPEG_DECODE_ID 3[1]".
        const QByteArray name = QStringLiteral("MPEG_DECODE_ID %1[%2]").arg(player.playerNumber).arg(1).toLatin1();
        graph.add(decoder, name.constData());
        GstPad *in = firstPad(decoder, {"In", "Video In", "Video Input"});
        if (!in)
            return PlayerFailureCode(PlayerFailure::DecoderNoInput);
        if (!ConnectDirect(video, in))
            return PlayerFailureCode(PlayerFailure::DecoderRefused);
        video = firstPad(decoder, {"Out", "Video Out", "Video Output"});
    }

    if (!player.streamFeed.isEmpty()) {
        GstElement *feed = MakeFeedVideoSink(player.streamFeed, player.feedWriter);
        // window == 0 means no output window, so the feed gets the decoded pictures alone. Setting
        // video to null afterwards keeps the renderer below from being made.
        if (player.window == 0) {
            // The channel goes to air on its stream alone.
            const QByteArray name = QStringLiteral("Stream Feed %1").arg(player.playerNumber).toLatin1();
            if (!graph.add(feed, name.constData()) || !ConnectIntelligent(graph.pipeline(), video, PadNamed(feed, "In")))
                return PlayerFailureCode(PlayerFailure::RendererRefused);
            TapVideoOutput(feed, player.playerNumber);
            video = nullptr;
        } else if (GstPad *rest = BranchTo(graph.pipeline(), video, feed)) {
            video = rest;
        }
    }
    const QSize client = WindowClientSize(player.window);
    // The renderer is created only while a video pad remains to feed it.
    if (GstElement *renderer = video ? CreateFilter(clsid::VideoRenderer) : nullptr) {
        GstElement *mixer = graph.add(CreateFilter(clsid::OverlayMixer), "Overlay Mixer");
        if (mixer) {
            if (ConnectIntelligent(graph.pipeline(), video, PadNamed(mixer, "Input0"))) {
                StretchTo(mixer, client);
                video = PadNamed(mixer, "Output");
            } else {
                // A mixer that refuses the pictures is taken out again, so the renderer is joined
                // straight to the decoder's output.
                graph.remove(mixer);
            }
        }
        const QByteArray name = QStringLiteral("Video_Render %1").arg(player.playerNumber).toLatin1();
        graph.add(renderer, name.constData());
        if (!ConnectIntelligent(graph.pipeline(), video, firstPad(renderer, {"In", "VMR Input0"})))
            return PlayerFailureCode(PlayerFailure::RendererRefused);
        // The renderer is set to draw only while playing and bound to the player's window. Its
        // output is also tapped under the player's number.
        DrawOnlyWhilePlaying(renderer);
        BindVideoWindow(renderer, player.window);
        TapVideoOutput(renderer, player.playerNumber);
    }

    // At most two tracks are built: a file with five audio pins still plays only tracks 0 and 1.
    player.totalTrack = std::min(CountAudioPins(source), 2);
    for (int track = 0; track < player.totalTrack; ++track) {
        // A track whose pin cannot be found is skipped, and the loop goes on to the next.
        if (GstPad *pin = FindAudioPin(source, track, nullptr))
            buildAudioTrack(graph, pin, track, player);
    }
    // Once everything is linked, the splitter is released. The graph then settles within the
    // budget left, and its origin is marked.
    ReleaseSplitter(graph.pipeline(), source);
    graph.settle(budget.left());
    graph.markOrigin();
    return 0;
}
