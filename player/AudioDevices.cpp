#include "player/AudioDevices.h"

#include "player/Gst.h"
#include "player/PinRules.h"

#include <QString>

#include <vector>

namespace {

GstElement *audioOutput(GstElement *sink)
{
    if (!sink)
        return nullptr;
    GstElement *bin = gst_bin_new(nullptr);
    GstElement *level = gst_element_factory_make("volume", nullptr);
    GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement *resample = gst_element_factory_make("audioresample", nullptr);
    g_object_set_data(G_OBJECT(level), kAudioLevelKey, GINT_TO_POINTER(1));
    gst_bin_add_many(GST_BIN(bin), level, convert, resample, sink, nullptr);
    gst_element_link_many(level, convert, resample, sink, nullptr);
    GstRef<GstPad> input(gst_element_get_static_pad(level, "sink"));
    gst_element_add_pad(bin, gst_ghost_pad_new("Audio Input pin (rendered)", input.get()));
    return bin;
}

struct SoundDevice {
    GstDevice *device;  // held for the process
    QString name;
    bool primary;       // a device of the system's sound service, not a raw hardware node
};

// The machine's sound outputs, looked up once for the process: asking the
// sound system costs far more than building a chain, and every track of every
// open used to ask again. A device plugged in later is not seen until restart.
const std::vector<SoundDevice> &soundDevices()
{
    static const std::vector<SoundDevice> devices = [] {
        std::vector<SoundDevice> found;
        GstRef<GstDeviceMonitor> monitor(gst_device_monitor_new());
        gst_device_monitor_add_filter(monitor.get(), "Audio/Sink", nullptr);
        GList *list = gst_device_monitor_get_devices(monitor.get());
        for (GList *d = list; d; d = d->next) {
            auto *device = GST_DEVICE(d->data);
            gchar *name = gst_device_get_display_name(device);
            GstStructure *props = gst_device_get_properties(device);
            const gchar *api = props ? gst_structure_get_string(props, "device.api") : nullptr;
            const bool primary = api && (g_strcmp0(api, "pulse") == 0 || g_strcmp0(api, "pipewire") == 0);
            found.push_back({GST_DEVICE(gst_object_ref(device)), QString::fromUtf8(name ? name : ""), primary});
            if (props)
                gst_structure_free(props);
            g_free(name);
        }
        g_list_free_full(list, gst_object_unref);
        return found;
    }();
    return devices;
}

}  // namespace

GstElement *MakeAudioOutput(GstDevice *device)
{
    EnsureGstreamer();
    if (device)
        return audioOutput(gst_device_create_element(device, nullptr));
    // Without any sound device the default output would only try each sound
    // system in turn and fall back to discarding; discard at the clock's pace at once.
    return !soundDevices().empty() ? audioOutput(gst_element_factory_make("autoaudiosink", nullptr)) : MakeSilentOutput();
}

GstElement *MakeSilentOutput()
{
    EnsureGstreamer();
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(sink, "sync", TRUE, nullptr);
    return audioOutput(sink);
}

GstElement *FindAudioDevice(int index)
{
    EnsureGstreamer();
    const std::vector<SoundDevice> &devices = soundDevices();
    int counted = 0;
    for (const SoundDevice &d : devices) {
        if (AudioDeviceCounts(d.name, d.primary) && counted++ == index)
            return MakeAudioOutput(d.device);
    }
    return devices.empty() ? MakeSilentOutput() : audioOutput(gst_element_factory_make("autoaudiosink", nullptr));
}
