/*
 * Hangs buffer probes on the sink pads of a player's picture and sound sinks and, while a sink
 * plays, turns what passes into calls on the OutputWatch registered for that player. Each probe
 * owns a Tap that holds its player number, sampling times and cached formats; freeTap deletes it
 * when the probe goes. Picture buffers are counted as shown, dropped or repeated. Every 200 ms one
 * is read down to a 64x36 luma grid for the watch, and about once a second a small RGB copy goes
 * into the registry for LatestOutputPicture. Sound buffers give a peak level in dB. One mutex
 * guards the registry that streaming threads and callers share.
 */
#include "player/OutputTap.h"

#include "player/Gst.h"
#include "watch/OutputWatch.h"
#include "watch/WatchClock.h"

#include <gst/audio/audio-format.h>
#include <gst/video/video.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

constexpr int kLumaWidth = 64;
constexpr int kLumaHeight = 36;
constexpr qint64 kSampleEveryMs = 200;
constexpr qint64 kPictureEveryMs = 1000;
constexpr int kPictureWidth = 384;

// Watches and pictures keyed by player number; every access holds the mutex.
struct Registry {
    std::mutex mutex;
    QHash<int, std::shared_ptr<OutputWatch>> watches;
    QHash<int, QImage> pictures;
};

Registry &registry()
{
    // Built on first use; C++ makes this initialization thread-safe.
    static Registry r;
    return r;
}

std::shared_ptr<OutputWatch> watchOf(int playerNumber)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // Looked up per buffer, so a new or removed watch takes effect at the next buffer. The shared
    // pointer keeps the watch alive through the callback even if it is removed meanwhile.
    return r.watches.value(playerNumber);
}

// One sink's tap; lives as long as the probe.
struct Tap {
    int playerNumber = 0;
    // -1 means never, so the first buffer always samples.
    qint64 lastSample = -1;
    qint64 lastPicture = -1;
    // The previous on-time buffer's timestamp, used to spot repeats.
    GstClockTime lastPts = GST_CLOCK_TIME_NONE;
    GstCaps *caps = nullptr;  // the caps the format below was read from (pointer only, never dereferenced)
    enum class Sample { Unknown, S16, S32, F32, F64 } sample = Sample::Unknown;
};

void freeTap(gpointer data)
{
    delete static_cast<Tap *>(data);
}

// Buffers that pass while prerolling or paused are ignored.
bool playing(GstPad *pad)
{
    GstRef<GstElement> sink(gst_pad_get_parent_element(pad));
    return sink && GST_STATE(sink.get()) == GST_STATE_PLAYING;
}

// A frame far behind the clock is one the sink drops on its way to catching
// up (after a stall): it never reaches the screen.
constexpr GstClockTime kLateFrame = 200 * GST_MSECOND;

// Compares the clock time at which the buffer is due (running time plus base time) with the clock
// now. E.g. running time 5.0 s, base 100 s and now 105.3 s: 105.0 + 0.2 is behind, so the frame is
// late. A frame without a timestamp, segment or clock counts as on time.
bool onTime(GstPad *pad, GstBuffer *buffer)
{
    if (!GST_BUFFER_PTS_IS_VALID(buffer))
        return true;
    GstRef<GstElement> sink(gst_pad_get_parent_element(pad));
    GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (!sink || !event) {
        if (event)
            gst_event_unref(event);
        return true;
    }
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(event, &segment);
    const GstClockTime running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    gst_event_unref(event);
    GstClock *clock = gst_element_get_clock(sink.get());
    if (!clock || running == GST_CLOCK_TIME_NONE) {
        if (clock)
            gst_object_unref(clock);
        return true;
    }
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    return running + gst_element_get_base_time(sink.get()) + kLateFrame >= now;
}

// Reads a frame's picture on a grid: 8-bit YUV through its luma (and chroma
// for colour), 8-bit RGB through its three colours.
class FrameReader {
public:
    // Only untiled 8-bit YUV or RGB formats with at least three components are read; any other
    // format leaves readable false and nothing is sampled.
    explicit FrameReader(const GstVideoFrame &frame) : frame_(frame)
    {
        const GstVideoFormatInfo *f = frame.info.finfo;
        yuv_ = GST_VIDEO_FORMAT_INFO_IS_YUV(f);
        readable_ = (yuv_ || GST_VIDEO_FORMAT_INFO_IS_RGB(f)) && GST_VIDEO_FORMAT_INFO_BITS(f) == 8 &&
                    GST_VIDEO_FORMAT_INFO_N_COMPONENTS(f) >= 3 && !GST_VIDEO_FORMAT_INFO_IS_TILED(f) &&
                    GST_VIDEO_FORMAT_INFO_DEPTH(f, 0) == 8;
    }
    bool readable() const { return readable_; }
    int width() const { return GST_VIDEO_FRAME_WIDTH(&frame_); }
    int height() const { return GST_VIDEO_FRAME_HEIGHT(&frame_); }

    std::uint8_t luma(int x, int y) const
    {
        if (yuv_)
            return component(0, x, y);
        const int r = component(0, x, y), g = component(1, x, y), b = component(2, x, y);
        // BT.601 studio range: white (255,255,255) gives 16 + 56228/256 = 235.
        return std::uint8_t(16 + (66 * r + 129 * g + 25 * b + 128) / 256);
    }
    QRgb rgb(int x, int y) const
    {
        if (!yuv_)
            return qRgb(component(0, x, y), component(1, x, y), component(2, x, y));
        // Inverse of that conversion, with each channel rounded and clamped to 0..255.
        const double yy = 1.164 * (component(0, x, y) - 16);
        const double u = component(1, x, y) - 128, v = component(2, x, y) - 128;
        auto clamp = [](double c) { return std::clamp(int(std::lround(c)), 0, 255); };
        return qRgb(clamp(yy + 1.596 * v), clamp(yy - 0.392 * u - 0.813 * v), clamp(yy + 2.017 * u));
    }

private:
    // Scales x and y to the component's own size, which finds subsampled chroma: x 1919 in a
    // 1920-wide frame with 960-wide chroma reads column 959. Stride and pixel stride cover both
    // planar and packed layouts.
    std::uint8_t component(int c, int x, int y) const
    {
        const int cw = GST_VIDEO_FRAME_COMP_WIDTH(&frame_, c), ch = GST_VIDEO_FRAME_COMP_HEIGHT(&frame_, c);
        const int cx = std::min(cw - 1, int(qint64(x) * cw / width()));
        const int cy = std::min(ch - 1, int(qint64(y) * ch / height()));
        const auto *data = static_cast<const std::uint8_t *>(GST_VIDEO_FRAME_COMP_DATA(&frame_, c));
        return data[std::size_t(cy) * std::size_t(GST_VIDEO_FRAME_COMP_STRIDE(&frame_, c)) +
                    std::size_t(cx) * std::size_t(GST_VIDEO_FRAME_COMP_PSTRIDE(&frame_, c))];
    }

    // Borrowed: the reader must not outlive the mapped frame.
    const GstVideoFrame &frame_;
    bool yuv_ = false;
    bool readable_ = false;
};

// wantPicture is decided before mapping. lastPicture moves only when a picture is made, so
// unreadable frames keep asking for one.
void samplePicture(Tap &tap, GstPad *pad, GstBuffer *buffer, OutputWatch *watch, qint64 now)
{
    const bool wantPicture = tap.lastPicture < 0 || now - tap.lastPicture >= kPictureEveryMs;
    CapsRef caps(gst_pad_get_current_caps(pad));
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps.get()))
        return;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return;
    const FrameReader reader(frame);
    if (reader.readable() && reader.width() > 0 && reader.height() > 0) {
        if (watch) {
            LumaPicture luma{kLumaWidth, kLumaHeight, std::vector<std::uint8_t>(kLumaWidth * kLumaHeight)};
            // Samples cell centres: in a 1920-wide frame, column 0 reads x 15 and column 63 reads
            // x 1905.
            for (int j = 0; j < kLumaHeight; ++j)
                for (int i = 0; i < kLumaWidth; ++i)
                    luma.luma[std::size_t(j * kLumaWidth + i)] =
                        reader.luma((2 * i + 1) * reader.width() / (2 * kLumaWidth), (2 * j + 1) * reader.height() / (2 * kLumaHeight));
            watch->pictureSampled(now, luma);
        }
        if (wantPicture) {
            // Width is capped at 384 and height scaled to keep the aspect, at least 1: 1920x1080
            // gives 384x216.
            const int w = std::min(kPictureWidth, reader.width());
            const int h = std::max(1, int(qint64(reader.height()) * w / reader.width()));
            QImage picture(w, h, QImage::Format_RGB32);
            for (int j = 0; j < h; ++j) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(j));
                for (int i = 0; i < w; ++i)
                    line[i] = reader.rgb(i * reader.width() / w, j * reader.height() / h);
            }
            tap.lastPicture = now;
            Registry &r = registry();
            std::lock_guard lock(r.mutex);
            r.pictures.insert(tap.playerNumber, picture);
        }
    }
    // Reached on every path after a successful map.
    gst_video_frame_unmap(&frame);
}

GstPadProbeReturn onPicture(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto &tap = *static_cast<Tap *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !playing(pad))
        return GST_PAD_PROBE_OK;
    const std::shared_ptr<OutputWatch> watch = watchOf(tap.playerNumber);
    // A late frame goes to the watch as dropped, is not counted as shown, and leaves lastPts
    // untouched.
    if (!onTime(pad, buffer)) {
        if (watch)
            watch->frameDropped();
        return GST_PAD_PROBE_OK;
    }
    const qint64 now = WatchClockMs();
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (watch) {
        watch->frameShown(now);
        // A timestamp not after the previous on-time one counts as a repeated frame.
        if (GST_CLOCK_TIME_IS_VALID(pts) && GST_CLOCK_TIME_IS_VALID(tap.lastPts) && pts <= tap.lastPts)
            watch->frameRepeated();
    }
    tap.lastPts = pts;
    // Sampling is paced by the watch clock, not by stream time.
    if (tap.lastSample < 0 || now - tap.lastSample >= kSampleEveryMs) {
        tap.lastSample = now;
        samplePicture(tap, pad, buffer, watch.get(), now);
    }
    return GST_PAD_PROBE_OK;
}

// memcpy reads each sample without alignment assumptions, and a trailing partial sample is
// ignored. Dividing by full scale makes the most negative S16 value read as 1.0.
template <typename T>
double peakOf(const std::uint8_t *bytes, gsize size, double fullScale)
{
    double peak = 0;
    const gsize n = size / sizeof(T);
    for (gsize i = 0; i < n; ++i) {
        T v;
        std::memcpy(&v, bytes + i * sizeof(T), sizeof(T));
        peak = std::max(peak, std::fabs(double(v)));
    }
    return peak / fullScale;
}

// Re-reads the format only when the pad's caps object changes, comparing pointers rather than
// contents. GST_AUDIO_NE names native-endian formats, so other byte orders stay Unknown.
Tap::Sample sampleFormat(GstPad *pad, Tap &tap)
{
    CapsRef caps(gst_pad_get_current_caps(pad));
    if (!caps)
        return Tap::Sample::Unknown;
    if (caps.get() == tap.caps)
        return tap.sample;
    tap.caps = caps.get();
    tap.sample = Tap::Sample::Unknown;
    const GstStructure *s = gst_caps_get_size(caps.get()) > 0 ? gst_caps_get_structure(caps.get(), 0) : nullptr;
    const char *format = s ? gst_structure_get_string(s, "format") : nullptr;
    if (format) {
        const QByteArray f(format);
        if (f == GST_AUDIO_NE(S16)) tap.sample = Tap::Sample::S16;
        else if (f == GST_AUDIO_NE(S32)) tap.sample = Tap::Sample::S32;
        else if (f == GST_AUDIO_NE(F32)) tap.sample = Tap::Sample::F32;
        else if (f == GST_AUDIO_NE(F64)) tap.sample = Tap::Sample::F64;
    }
    return tap.sample;
}

GstPadProbeReturn onSound(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto &tap = *static_cast<Tap *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !playing(pad))
        return GST_PAD_PROBE_OK;
    const std::shared_ptr<OutputWatch> watch = watchOf(tap.playerNumber);
    if (!watch)
        return GST_PAD_PROBE_OK;
    const Tap::Sample format = sampleFormat(pad, tap);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    double peak = 1.0;  // a format not read here counts as sound, never as silence
    switch (format) {
    case Tap::Sample::S16: peak = peakOf<gint16>(map.data, map.size, 32768.0); break;
    case Tap::Sample::S32: peak = peakOf<gint32>(map.data, map.size, 2147483648.0); break;
    case Tap::Sample::F32: peak = peakOf<float>(map.data, map.size, 1.0); break;
    case Tap::Sample::F64: peak = peakOf<double>(map.data, map.size, 1.0); break;
    case Tap::Sample::Unknown: break;
    }
    gst_buffer_unmap(buffer, &map);
    // A peak of 0.5 gives about -6 dB; pure silence gives -200.
    watch->soundLevel(WatchClockMs(), peak > 0 ? 20.0 * std::log10(peak) : -200.0);
    return GST_PAD_PROBE_OK;
}

// The sink inside the bin (or the element itself when it is the sink).
GstRef<GstElement> sinkOf(GstElement *element)
{
    // The element itself, with an added reference, when it is not a bin.
    if (!GST_IS_BIN(element))
        return GstRef<GstElement>(GST_ELEMENT(gst_object_ref(element)));
    GstIterator *it = gst_bin_iterate_sinks(GST_BIN(element));
    GValue item = G_VALUE_INIT;
    GstRef<GstElement> found;
    // Only the first sink found is tapped.
    if (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        found.reset(GST_ELEMENT(g_value_dup_object(&item)));
        g_value_unset(&item);
    }
    gst_iterator_free(it);
    return found;
}

void tap(GstElement *element, int playerNumber, GstPadProbeCallback callback)
{
    if (!element)
        return;
    GstRef<GstElement> sink = sinkOf(element);
    if (!sink)
        return;
    GstRef<GstPad> in(gst_element_get_static_pad(sink.get(), "sink"));
    if (!in)
        return;
    // The probe owns the Tap, and freeTap deletes it when the probe is removed. Each call adds a
    // separate probe with its own state.
    auto *state = new Tap;
    state->playerNumber = playerNumber;
    gst_pad_add_probe(in.get(), GST_PAD_PROBE_TYPE_BUFFER, callback, state, freeTap);
}

}  // namespace

void WatchPlayerOutput(int playerNumber, std::shared_ptr<OutputWatch> watch)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // A null watch removes the player's entry, so its probes stop feeding anything.
    if (watch)
        r.watches.insert(playerNumber, std::move(watch));
    else
        r.watches.remove(playerNumber);
}

QImage LatestOutputPicture(int playerNumber)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // A null QImage before that player's first picture.
    return r.pictures.value(playerNumber);
}

void TapVideoOutput(GstElement *renderer, int playerNumber)
{
    tap(renderer, playerNumber, onPicture);
}

void TapAudioOutput(GstElement *device, int playerNumber)
{
    tap(device, playerNumber, onSound);
}
