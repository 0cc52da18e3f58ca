/*
 * Presents an element's GStreamer pads as pins. PadsOf snapshots the pad list under the element's
 * object lock. PinInfoOf reduces each pad to a name, a direction and an audio flag. The pin
 * finders pass those PinInfo lists to index-choosing functions and map the chosen index back into
 * the same snapshot. ConnectIntelligent links directly when the media types match or the output is
 * not yet known; otherwise it inserts a converting bin, with a decoder in front when the output is
 * not raw.
 */
#include "player/GraphPins.h"

#include "player/Gst.h"

#include <cstring>

namespace {

// Keeps the order of pads, so an index into the result is an index into pads.
std::vector<PinInfo> infos(const std::vector<GstPad *> &pads)
{
    std::vector<PinInfo> out;
    for (GstPad *pad : pads)
        out.push_back(PinInfoOf(pad));
    return out;
}

GstPad *at(const std::vector<GstPad *> &pads, int index)
{
    // A negative index means no pin was found; a non-negative one is taken as in range.
    return index < 0 ? nullptr : pads[std::size_t(index)];
}

const char *mediaOf(GstCaps *caps)
{
    // Null, any or empty caps give "", which matches neither "audio/" nor "video/".
    if (!caps || gst_caps_is_any(caps) || gst_caps_is_empty(caps))
        return "";
    return gst_structure_get_name(gst_caps_get_structure(caps, 0));
}

CapsRef capsOf(GstPad *pad)
{
    // Current caps exist only after negotiation; before that, the pad is asked what it could
    // accept.
    CapsRef caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    return caps;
}

}  // namespace

std::vector<GstPad *> PadsOf(GstElement *element)
{
    std::vector<GstPad *> pads;
    // The lock keeps the list stable while copying; the pad pointers are taken without adding
    // references.
    GST_OBJECT_LOCK(element);
    for (GList *p = element->pads; p; p = p->next)
        pads.push_back(GST_PAD(p->data));
    GST_OBJECT_UNLOCK(element);
    return pads;
}

PinInfo PinInfoOf(GstPad *pad)
{
    PinInfo info;
    gchar *name = gst_pad_get_name(pad);
    info.name = QString::fromUtf8(name);
    g_free(name);
    info.output = GST_PAD_IS_SRC(pad);
    // Decided from the first structure's name: "audio/mpeg" is audio, while "video/x-raw" or
    // unknown caps are not.
    info.audio = std::strncmp(mediaOf(capsOf(pad).get()), "audio/", 6) == 0;
    return info;
}

GstPad *PadNamed(GstElement *element, const char *name)
{
    if (!element)
        return nullptr;
    for (GstPad *pad : PadsOf(element)) {
        if (g_strcmp0(GST_PAD_NAME(pad), name) == 0)
            return pad;
    }
    return nullptr;
}

GstPad *FindStreamPin(GstElement *element, GstPadDirection direction, StreamKind kind, int n)
{
    const std::vector<GstPad *> pads = PadsOf(element);
    return at(pads, FindStreamPinIndex(infos(pads), direction == GST_PAD_SRC, kind, n));
}

GstPad *FindNthPin(GstElement *element, GstPadDirection direction, int n)
{
    const std::vector<GstPad *> pads = PadsOf(element);
    return at(pads, FindNthPinIndex(infos(pads), direction == GST_PAD_SRC, n));
}

int CountAudioPins(GstElement *element)
{
    return CountAudioPins(infos(PadsOf(element)));
}

GstPad *FindAudioPin(GstElement *element, int track, int *audioKind)
{
    const std::vector<GstPad *> pads = PadsOf(element);
    const AudioPinChoice choice = FindAudioPinIndex(infos(pads), track);
    if (audioKind)
        *audioKind = choice.audioKind;
    return at(pads, choice.index);
}

bool ConnectDirect(GstPad *output, GstPad *input)
{
    // A null pin on either side makes the link fail rather than be attempted.
    return output && input && gst_pad_link(output, input) == GST_PAD_LINK_OK;
}

bool ConnectIntelligent(GstElement *graph, GstPad *output, GstPad *input)
{
    if (!output || !input)
        return false;
    const CapsRef outCaps = capsOf(output);
    const CapsRef inCaps = capsOf(input);
    const char *outMedia = mediaOf(outCaps.get());
    const char *inMedia = mediaOf(inCaps.get());
    // The kind comes from the output, or from the input when the output has no media yet.
    const char *kindSource = *outMedia ? outMedia : inMedia;
    const bool video = std::strncmp(kindSource, "video/", 6) == 0;
    const bool audio = std::strncmp(kindSource, "audio/", 6) == 0;
    // Unknown output (a decoder whose stream appears later) or a match as it stands: no converter.
    if ((!video && !audio) || !*outMedia || gst_caps_can_intersect(outCaps.get(), inCaps.get()))
        return ConnectDirect(output, input);
    // Raw output needs only conversion; anything else is decoded first. For example, "audio/mpeg"
    // into an input that does not intersect gives "decodebin ! audioconvert ! audioresample".
    const bool raw = std::strcmp(outMedia, "video/x-raw") == 0 || std::strcmp(outMedia, "audio/x-raw") == 0;
    const char *convert = video ? "videoconvert ! videoscale" : "audioconvert ! audioresample";
    const QByteArray line = raw ? QByteArray(convert) : QByteArray("decodebin ! ") + convert;

    GError *error = nullptr;
    GstElement *between = nullptr;
    if (raw) {
        // TRUE ghosts the open ends, which are named "sink" and "src" as the linking code below
        // expects.
        between = gst_parse_bin_from_description(line.constData(), TRUE, &error);
    } else {
        // decodebin's output appears with data; its pin is joined to the converter then.
        between = gst_bin_new(nullptr);
        GstElement *decode = gst_element_factory_make("decodebin", nullptr);
        GstElement *converter = gst_parse_bin_from_description(convert, TRUE, &error);
        if (!decode || !converter) {
            g_clear_error(&error);
            gst_object_unref(between);
            return false;
        }
        gst_bin_add_many(GST_BIN(between), decode, converter, nullptr);
        g_signal_connect(decode, "pad-added", G_CALLBACK(+[](GstElement *, GstPad *pad, gpointer data) {
                             // Streaming thread: the first decoded stream feeds the converter.
                             GstRef<GstPad> sink(gst_element_get_static_pad(GST_ELEMENT(data), "sink"));
                             // Only the first decoded stream is linked; any later pads are left
                             // unlinked.
                             if (!gst_pad_is_linked(sink.get()))
                                 gst_pad_link(pad, sink.get());
                         }),
                         converter);
        GstRef<GstPad> in(gst_element_get_static_pad(decode, "sink"));
        GstRef<GstPad> out(gst_element_get_static_pad(converter, "src"));
        gst_element_add_pad(between, gst_ghost_pad_new("sink", in.get()));
        gst_element_add_pad(between, gst_ghost_pad_new("src", out.get()));
    }
    // Covers a parse failure in the raw case.
    if (!between) {
        g_clear_error(&error);
        return false;
    }
    gst_bin_add(GST_BIN(graph), between);
    GstRef<GstPad> in(gst_element_get_static_pad(between, "sink"));
    GstRef<GstPad> out(gst_element_get_static_pad(between, "src"));
    // On failure the first link is undone if it was made, and the inserted bin is removed from the
    // graph.
    if (gst_pad_link(output, in.get()) != GST_PAD_LINK_OK || gst_pad_link(out.get(), input) != GST_PAD_LINK_OK) {
        gst_pad_unlink(output, in.get());
        gst_bin_remove(GST_BIN(graph), between);
        return false;
    }
    return true;
}
