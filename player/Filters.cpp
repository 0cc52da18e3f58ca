/*
 * Builds the GStreamer elements that stand in for filter classes. CreateFilter runs a built-in
 * recipe. CreateFilterFromModule vets a shared object with ModuleDistrust, loads it, registers the
 * plugin it exports and makes that plugin's element. Either way markClass tags the element with
 * its class identifier, which FilterClassOf reads back. NamedBin wraps a launch line in a bin
 * whose open ends become named ghost pins. The audio level functions walk a graph recursively and
 * touch only elements tagged as level controls.
 */
#include "player/Filters.h"

#include "player/AudioDevices.h"
#include "player/FilterClasses.h"
#include "player/Gst.h"
#include "player/Splitter.h"
#include "platform/TrustedModule.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cmath>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Object data key holding a copy of the class identifier; the copy is freed with the element.
const char *const kClassKey = "ravelle-class";

// Streaming thread: the first decoded stream becomes the bin's output.
void onDecodedPad(GstElement *, GstPad *pad, gpointer data)
{
    // out is the bin's "Out" ghost pad, made without a target. Only the first decoded pad becomes
    // its target, and later streams stay unlinked.
    auto *out = static_cast<GstPad *>(data);
    if (!gst_ghost_pad_get_target(GST_GHOST_PAD(out)))
        gst_ghost_pad_set_target(GST_GHOST_PAD(out), pad);
}

// A decoder that takes any compressed stream on "In" and gives the decoded one on "Out".
GstElement *decoderBin()
{
    EnsureGstreamer();
    GstElement *decode = gst_element_factory_make("decodebin", nullptr);
    if (!decode)
        return nullptr;
    GstElement *bin = gst_bin_new(nullptr);
    gst_bin_add(GST_BIN(bin), decode);
    GstRef<GstPad> sink(gst_element_get_static_pad(decode, "sink"));
    gst_element_add_pad(bin, gst_ghost_pad_new("In", sink.get()));
    // "Out" exists before any data flows, so it can be linked downstream before decodebin has
    // chosen a stream.
    GstPad *out = gst_ghost_pad_new_no_target("Out", GST_PAD_SRC);
    gst_element_add_pad(bin, out);
    g_signal_connect(decode, "pad-added", G_CALLBACK(onDecodedPad), out);
    return bin;
}

// The renderer stretches its picture over its window (BindVideoWindow gives the size).
GstElement *videoRenderer()
{
    // Only an "In" pin is given because the sink ends the chain. The capsfilter and sink are named
    // so they can be found inside the bin.
    return NamedBin("videoconvert n-threads=2 ! videoscale add-borders=false n-threads=2 ! capsfilter name=stretch ! ximagesink name=window", "In", nullptr);
}

using Recipe = std::function<GstElement *()>;

// The table is built once on first call, and each recipe makes a new element per call. A class
// missing here makes CreateFilter return nullptr.
const std::map<std::string, Recipe> &recipes()
{
    static const std::map<std::string, Recipe> table = {
        {clsid::FileSource, [] { return NamedBin("filesrc", nullptr, "Output"); }},
        {clsid::CardDecoder, [] { return gst_element_factory_make("ravellecarddecoder", nullptr); }},
        {clsid::FallbackDemux, [] { return MakeSplitter("Input", PinNaming::Named); }},
        {clsid::MpegDemuxB, [] { return MakeSplitter("Input", PinNaming::Named); }},
        {clsid::CardAudioDecoder, decoderBin},
        {clsid::Ac3Filter, [] { return NamedBin("audioconvert", "In", "Out"); }},
        {clsid::AcmWrapper, [] { return NamedBin("audioconvert", "In", "Out"); }},
        {clsid::PcmSwapper, [] { return NamedBin("audioconvert", "Input", "Output"); }},
        {clsid::CardAviSplitter, [] { return MakeSplitter("Input", PinNaming::Numbered); }},
        {clsid::SplitterSource, [] { return MakeSplitter(nullptr, PinNaming::Named); }},
        {clsid::LavVideoDecoder, decoderBin},
        {clsid::FfdshowVideoDecoder, decoderBin},
        {clsid::OverlayMixer,
         [] { return NamedBin("videoconvert n-threads=2 ! videoscale add-borders=false n-threads=2 ! capsfilter name=stretch", "Input0", "Output"); }},
        {clsid::VideoRenderer, videoRenderer},
        {clsid::FfdshowAudioDecoder, decoderBin},
        {clsid::DefaultSoundRenderer, [] { return MakeAudioOutput(nullptr); }},
        {clsid::ElecardMpeg2Decoder, decoderBin},
        {clsid::AviSource, [] { return NamedBin("filesrc", nullptr, "Output"); }},
        {clsid::PlatformAviSplitter, [] { return MakeSplitter("input pin", PinNaming::Numbered); }},
        {clsid::DivxDecoder, decoderBin},
        {clsid::ElecardMpegVideoDecoder, decoderBin},
        {clsid::WindowAviSplitter, [] { return MakeSplitter("Input", PinNaming::Named); }},
    };
    return table;
}

// What a module of the Codecs folder holds for each class: the GStreamer
// plugin it exports (its "gst_plugin_<name>_get_desc") and the filter made of
// that plugin's element.
struct ModuleClass {
    // Name that forms the exported symbol; for example, "mpegpsdemux" gives
    // "gst_plugin_mpegpsdemux_get_desc".
    const char *plugin;
    std::function<GstElement *()> make;
};

const std::map<std::string, ModuleClass> &moduleClasses()
{
    static const std::map<std::string, ModuleClass> table = {
        {clsid::MpegDemuxA, {"mpegpsdemux", [] { return MakeSplitter("Input", PinNaming::Named, "mpegpsdemux"); }}},
        {clsid::MpegDemuxB, {"mpegpsdemux", [] { return MakeSplitter("Input", PinNaming::Named, "mpegpsdemux"); }}},
        {clsid::CardAudioDecoder, {"libav", decoderBin}},
        {clsid::PcmSwapper, {"audioconvert", [] { return NamedBin("audioconvert", "Input", "Output"); }}},
    };
    return table;
}

// Registers the plugin a module exports, unless the registry has it already.
bool registerModulePlugin(void *module, const char *plugin)
{
    // A plugin already in the registry is not registered again, so repeated loads of the same
    // module succeed without touching it.
    if (GstRef<GstPlugin> known{gst_registry_find_plugin(gst_registry_get(), plugin)})
        return true;
    using Describe = const GstPluginDesc *(*)();
    const std::string symbol = std::string("gst_plugin_") + plugin + "_get_desc";
    auto describe = reinterpret_cast<Describe>(dlsym(module, symbol.c_str()));
    const GstPluginDesc *desc = describe ? describe() : nullptr;
    // Returns false when the symbol is absent, the descriptor is null, or static registration
    // fails.
    return desc && gst_plugin_register_static(desc->major_version, desc->minor_version, desc->name, desc->description,
                                              desc->plugin_init, desc->version, desc->license, desc->source,
                                              desc->package, desc->origin);
}

void markClass(GstElement *element, const char *classId, const char *graphName)
{
    // Copies the identifier so the caller's string may go away; setting the key again frees the
    // previous copy.
    g_object_set_data_full(G_OBJECT(element), kClassKey, g_strdup(classId), g_free);
    if (graphName)
        gst_object_set_name(GST_OBJECT(element), graphName);
}

template <typename Visit>
void forEachElement(GstElement *graph, Visit visit)
{
    // Only a bin's children are visited, never the element itself, so a plain element gets no
    // visits.
    if (!GST_IS_BIN(graph))
        return;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(graph));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        visit(GST_ELEMENT(g_value_get_object(&item)));
        // Releases the reference held for this item before fetching the next one.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

bool isAudioLevel(GstElement *element)
{
    // An element tagged with either level key counts as a sound output whose "volume" is managed
    // here.
    return g_object_get_data(G_OBJECT(element), kAudioLevelKey) != nullptr ||
           g_object_get_data(G_OBJECT(element), kFeedLevelKey) != nullptr;
}

// Any thread that builds a chain. The chains try their modules at every
// open: each refusal goes to the log once.
void reportRefusedModule(const QString &why)
{
    // The mutex and set are shared by all threads, and the set grows by one entry per distinct
    // reason.
    static QMutex mutex;
    static QSet<QString> told;
    const QMutexLocker lock(&mutex);
    if (told.contains(why))
        return;
    told.insert(why);
    qWarning("filter module not loaded: %s", qUtf8Printable(why));
}

}  // namespace

GstElement *NamedBin(const char *line, const char *inputPin, const char *outputPin)
{
    EnsureGstreamer();
    GError *error = nullptr;
    // FALSE means no automatic ghost pads are made, so the pins get the names passed in below. On
    // a parse error the error is freed and nullptr is returned.
    GstElement *bin = gst_parse_bin_from_description(line, FALSE, &error);
    if (!bin) {
        g_clear_error(&error);
        return nullptr;
    }
    if (inputPin) {
        // Ghosts the first unlinked sink pad; for the renderer's line that is videoconvert's sink.
        GstRef<GstPad> pad(gst_bin_find_unlinked_pad(GST_BIN(bin), GST_PAD_SINK));
        gst_element_add_pad(bin, gst_ghost_pad_new(inputPin, pad.get()));
    }
    if (outputPin) {
        GstRef<GstPad> pad(gst_bin_find_unlinked_pad(GST_BIN(bin), GST_PAD_SRC));
        gst_element_add_pad(bin, gst_ghost_pad_new(outputPin, pad.get()));
    }
    return bin;
}

GstElement *CreateFilter(const char *classId, const char *graphName)
{
    EnsureGstreamer();
    // Lookup by std::string, so classId must not be null.
    const auto recipe = recipes().find(classId);
    if (recipe == recipes().end())
        return nullptr;
    GstElement *element = recipe->second();
    if (element)
        markClass(element, classId, graphName);
    return element;
}

GstElement *CreateMeasuringRenderer(const char *graphName)
{
    // sync=false lets measuring run without waiting on the clock; enable-last-sample keeps the
    // latest picture.
    GstElement *bin = NamedBin("videoconvert ! fakesink name=window sync=false enable-last-sample=true", "In", nullptr);
    if (bin)
        markClass(bin, clsid::VideoRenderer, graphName);
    return bin;
}

bool CreateFilterFromModule(const QString &modulePath, const char *classId, GstElement **filter)
{
    // Cleared first so that every false return leaves *filter null.
    EnsureGstreamer();
    *filter = nullptr;
    if (!QFileInfo(modulePath).isFile())
        return false;
    // A non-empty reason refuses the module; each distinct reason is logged once.
    if (const QString why = ModuleDistrust(modulePath, ::geteuid()); !why.isEmpty()) {
        reportRefusedModule(why);
        return false;
    }
    const QString checked = QFileInfo(modulePath).canonicalFilePath();
    // The canonical path of the checked file is opened. RTLD_NOW resolves every symbol at load, so
    // an unresolved one fails here; RTLD_LOCAL keeps the module's symbols out of global lookup.
    void *module = dlopen(QFile::encodeName(checked).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return false;
    const auto moduleClass = moduleClasses().find(classId);
    // Three conditions must hold: the class has a module entry, the module exports the plugin's
    // symbol, and the plugin is registered or was already in the registry.
    const bool exported = moduleClass != moduleClasses().end() &&
                          dlsym(module, (std::string("gst_plugin_") + moduleClass->second.plugin + "_get_desc").c_str()) &&
                          registerModulePlugin(module, moduleClass->second.plugin);
    GstElement *element = exported ? moduleClass->second.make() : nullptr;
    // The handle is closed only on failure; on success it stays open for the plugin's code. A
    // module that loads but makes nothing throws instead of returning false.
    if (!element) {
        dlclose(module);
        throw FilterModuleError("Error: Failed to add filter: " + modulePath.toStdString());
    }
    markClass(element, classId, nullptr);
    *filter = element;
    return true;
}

void LoadFile(GstElement *source, const QString &fileName)
{
    const QByteArray path = fileName.toLocal8Bit();
    // An element with "location" is set directly. Otherwise every child that has one is set, such
    // as the filesrc inside the FileSource bin.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "location")) {
        g_object_set(source, "location", path.constData(), nullptr);
        return;
    }
    forEachElement(source, [&](GstElement *child) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(child), "location"))
            g_object_set(child, "location", path.constData(), nullptr);
    });
}

QString FilterClassOf(GstElement *element)
{
    // An element without the key, such as a helper bin, gives a null pointer and so an empty
    // string.
    return QString::fromLatin1(static_cast<const char *>(g_object_get_data(G_OBJECT(element), kClassKey)));
}

void SetGraphAudioLevel(GstElement *graph, int level)
{
    // Hundredths of a decibel are converted to a linear gain of 10^(level/2000): 0 gives 1.0,
    // -2000 gives 0.1, and -600 gives about 0.5. Levels at or below -10000 give exactly 0 rather
    // than 10^-5.
    const double gain = level <= -10000 ? 0.0 : std::pow(10.0, level / 2000.0);
    forEachElement(graph, [&](GstElement *element) {
        if (isAudioLevel(element))
            g_object_set(element, "volume", gain, nullptr);
    });
}

double GraphAudioGain(GstElement *graph)
{
    // Stays -1 when no level element exists; with several, the last one visited gives the value.
    double gain = -1;
    forEachElement(graph, [&](GstElement *element) {
        if (isAudioLevel(element))
            g_object_get(element, "volume", &gain, nullptr);
    });
    return gain;
}
