/*
 * A GStreamer bin that stands in for the decoder card: encoded video entering "Video In" is
 * decoded, run through picture controls and shown in its own X window, while raw audio entering
 * "Audio In" is made stereo, panned and played. Integer GObject properties hold the control
 * values, and each picture or channel write re-applies them to the inner elements at once. The
 * element pointers kept at init are where FeedCardToStream later branches the picture and sound
 * off to outside sinks.
 */
#include "player/CardDecoder.h"

#include "player/AudioDevices.h"
#include "player/CardDecoderProperties.h"
#include "player/Gst.h"
#include "player/StreamFeed.h"

#include <mutex>

//  "Video In" -> decodebin -> videobalance -> videoconvert -> ximagesink (the TV output window)
//  "Audio In" -> audioconvert -> stereo -> audiopanorama (channel choice) -> sound output

namespace {

struct CardDecoder {
    GstBin parent;
    GstElement *balance;
    GstElement *channelChoice;
    GstElement *pictureOut;  // the last step before the TV output
    GstElement *soundOut;    // the last step before the sound output
    // Picture values run 0..1000 with 500 as neutral for all three; audioChannel runs 0..2.
    gint brightness, saturation, contrast, audioChannel, outFormat;
};
struct CardDecoderClass {
    GstBinClass parent;
};

// Property ids start at 1 because GObject reserves id 0.
enum { PROP_0, PROP_BRIGHTNESS, PROP_SATURATION, PROP_CONTRAST, PROP_AUDIO_CHANNEL, PROP_OUT_FORMAT };

// Defines card_decoder_get_type and binds it to card_decoder_init and card_decoder_class_init,
// which must keep these names.
G_DEFINE_TYPE(CardDecoder, card_decoder, GST_TYPE_BIN)

void applyPicture(CardDecoder *self)
{
    if (!self->balance)
        return;
    // Maps 0..1000 onto videobalance: brightness 0 gives -1.0, 500 gives 0.0 and 1000 gives 1.0;
    // contrast and saturation divide by 500, so 500 gives 1.0 (unchanged) and 1000 gives 2.0.
    g_object_set(self->balance, "brightness", (self->brightness - 500) / 500.0, "contrast", self->contrast / 500.0,
                 "saturation", self->saturation / 500.0, nullptr);
}

// Left or right alone: the other side is silenced; both: as recorded.
void applyChannel(CardDecoder *self)
{
    if (!self->channelChoice)
        return;
    // 1 gives -1.0, 2 gives 1.0, and 0 or any other value gives 0.0, the centre.
    const float panorama = self->audioChannel == 1 ? -1.0f : self->audioChannel == 2 ? 1.0f : 0.0f;
    g_object_set(self->channelChoice, "panorama", panorama, nullptr);
}

// Streaming thread: the decoded picture goes on to the picture controls.
void onDecoded(GstElement *, GstPad *pad, gpointer data)
{
    auto *self = static_cast<CardDecoder *>(data);
    GstRef<GstPad> sink(gst_element_get_static_pad(self->balance, "sink"));
    // Only the first pad decodebin adds is linked; any later pad finds the sink taken and stays
    // unlinked.
    if (!gst_pad_is_linked(sink.get()))
        gst_pad_link(pad, sink.get());
}

void card_decoder_init(CardDecoder *self)
{
    // Same defaults as the param specs, so reads match what the apply calls at the end push into
    // the elements.
    self->brightness = self->saturation = self->contrast = 500;
    self->audioChannel = 0;
    self->outFormat = 0;
    GstBin *bin = GST_BIN(self);

    GstElement *decode = gst_element_factory_make("decodebin", nullptr);
    self->balance = gst_element_factory_make("videobalance", nullptr);
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *screen = gst_element_factory_make("ximagesink", "tv-output");
    gst_bin_add_many(bin, decode, self->balance, convert, screen, nullptr);
    // decodebin is left unlinked here because its output pad appears only once the stream is
    // typed; onDecoded links it then.
    gst_element_link_many(self->balance, convert, screen, nullptr);
    // videoconvert's source pad feeds the window, and branchOff splits there.
    self->pictureOut = convert;
    g_signal_connect(decode, "pad-added", G_CALLBACK(onDecoded), self);
    GstRef<GstPad> videoIn(gst_element_get_static_pad(decode, "sink"));
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new("Video In", videoIn.get()));

    GstElement *audioConvert = gst_element_factory_make("audioconvert", nullptr);
    GstElement *stereo = gst_element_factory_make("capsfilter", nullptr);
    // Fixes the converted audio to two channels ahead of the panorama.
    GstCaps *caps = gst_caps_from_string("audio/x-raw,channels=2,channel-mask=(bitmask)0x3");
    g_object_set(stereo, "caps", caps, nullptr);
    gst_caps_unref(caps);
    self->channelChoice = gst_element_factory_make("audiopanorama", nullptr);
    GstElement *output = MakeAudioOutput(nullptr);
    // Without audiopanorama the chain is audioconvert straight into the output, with no stereo
    // filter, and applyChannel does nothing.
    if (self->channelChoice) {
        gst_util_set_object_arg(G_OBJECT(self->channelChoice), "method", "simple");
        gst_bin_add_many(bin, audioConvert, stereo, self->channelChoice, output, nullptr);
        gst_element_link_many(audioConvert, stereo, self->channelChoice, nullptr);
        // soundOut names the element whose source pad feeds the sound output, so branchOff splits
        // at the right place in either chain.
        self->soundOut = self->channelChoice;
        GstRef<GstPad> out(gst_element_get_static_pad(self->channelChoice, "src"));
        GstRef<GstPad> in(gst_element_get_static_pad(output, "Audio Input pin (rendered)"));
        gst_pad_link(out.get(), in.get());
    } else {
        gst_bin_add_many(bin, audioConvert, output, nullptr);
        self->soundOut = audioConvert;
        GstRef<GstPad> out(gst_element_get_static_pad(audioConvert, "src"));
        GstRef<GstPad> in(gst_element_get_static_pad(output, "Audio Input pin (rendered)"));
        gst_pad_link(out.get(), in.get());
    }
    GstRef<GstPad> audioIn(gst_element_get_static_pad(audioConvert, "sink"));
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new("Audio In", audioIn.get()));
    applyPicture(self);
    applyChannel(self);
}

void setProperty(GObject *object, guint id, const GValue *value, GParamSpec *spec)
{
    // Each write stores the value before applying it, so a read returns what was set even when the
    // inner element is missing.
    auto *self = reinterpret_cast<CardDecoder *>(object);
    switch (id) {
    case PROP_BRIGHTNESS: self->brightness = g_value_get_int(value); applyPicture(self); break;
    case PROP_SATURATION: self->saturation = g_value_get_int(value); applyPicture(self); break;
    case PROP_CONTRAST: self->contrast = g_value_get_int(value); applyPicture(self); break;
    case PROP_AUDIO_CHANNEL: self->audioChannel = g_value_get_int(value); applyChannel(self); break;
    // out-format changes no element; it is only kept for getProperty.
    case PROP_OUT_FORMAT: self->outFormat = g_value_get_int(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

void getProperty(GObject *object, guint id, GValue *value, GParamSpec *spec)
{
    auto *self = reinterpret_cast<CardDecoder *>(object);
    switch (id) {
    case PROP_BRIGHTNESS: g_value_set_int(value, self->brightness); break;
    case PROP_SATURATION: g_value_set_int(value, self->saturation); break;
    case PROP_CONTRAST: g_value_set_int(value, self->contrast); break;
    case PROP_AUDIO_CHANNEL: g_value_set_int(value, self->audioChannel); break;
    case PROP_OUT_FORMAT: g_value_set_int(value, self->outFormat); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

void card_decoder_class_init(CardDecoderClass *klass)
{
    GObjectClass *objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = setProperty;
    objectClass->get_property = getProperty;
    const auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);
    // The property names come from CardDecoderProperties.h, so callers and the class agree; ranges
    // and defaults match the instance init.
    g_object_class_install_property(objectClass, PROP_BRIGHTNESS, g_param_spec_int(kCardBrightness, "Brightness", "Picture brightness", 0, 1000, 500, flags));
    g_object_class_install_property(objectClass, PROP_SATURATION, g_param_spec_int(kCardSaturation, "Saturation", "Picture saturation", 0, 1000, 500, flags));
    g_object_class_install_property(objectClass, PROP_CONTRAST, g_param_spec_int(kCardContrast, "Contrast", "Picture contrast", 0, 1000, 500, flags));
    g_object_class_install_property(objectClass, PROP_AUDIO_CHANNEL, g_param_spec_int(kCardAudioChannel, "Audio channel", "0 both, 1 left, 2 right", 0, 2, 0, flags));
    g_object_class_install_property(objectClass, PROP_OUT_FORMAT, g_param_spec_int(kCardOutFormat, "Output format", "TV output format", 0, 255, 0, flags));
    gst_element_class_set_static_metadata(GST_ELEMENT_CLASS(klass), "Sigma_MPEG_Decoder", "Decoder/Video/Audio/Sink",
                                          "Decodes MPEG video and plays PCM audio on the station's TV output", "Ravelle");
}

}  // namespace

namespace {

// Puts sink on a branch between the element and what it feeds inside the card.
void branchOff(GstElement *card, GstElement *from, GstElement *sink)
{
    // A missing element (no panorama, a null sink) leaves the chain as it is.
    if (!from || !sink)
        return;
    GstRef<GstPad> out(gst_element_get_static_pad(from, "src"));
    GstRef<GstPad> peer(gst_pad_get_peer(out.get()));
    if (!peer)
        return;
    // The old link is undone so BranchTo can take the pad; the peer is relinked only when BranchTo
    // returns a pad for it.
    gst_pad_unlink(out.get(), peer.get());
    if (GstPad *rest = BranchTo(card, out.get(), sink))
        gst_pad_link(rest, peer.get());
}

}  // namespace

void FeedCardToStream(GstElement *card, GstElement *videoSink, GstElement *audioSink)
{
    // Null or any element of another type is ignored, since the cast below reads the card's own
    // fields.
    if (!card || !G_TYPE_CHECK_INSTANCE_TYPE(card, card_decoder_get_type()))
        return;
    auto *self = reinterpret_cast<CardDecoder *>(card);
    branchOff(card, self->pictureOut, videoSink);
    branchOff(card, self->soundOut, audioSink);
}

void RegisterCardDecoder()
{
    EnsureGstreamer();
    // call_once registers the type once however often this runs; a null plugin makes it a static
    // element, and GST_RANK_NONE keeps autoplugging from picking it.
    static std::once_flag once;
    std::call_once(once, [] { gst_element_register(nullptr, "ravellecarddecoder", GST_RANK_NONE, card_decoder_get_type()); });
}
