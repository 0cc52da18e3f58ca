/*
 * Helpers for the stream tests that put known pictures and sound into a channel's feed and inspect
 * what comes back out. TestFeed runs its own pipeline of two independent branches, one appsrc into
 * intervideosink and one appsrc into interaudiosink, both on the channel's feed name. Each picture
 * carries a 16-column bit code written by PaintFrameCode and read back by ReadFrameCode.
 * UdpReceiver collects loopback datagrams on a background thread, stamped with their arrival
 * times, and SrtReceiver counts the bytes it receives over SRT. DecodeTransportStream decodes
 * captured bytes into timed grey pictures and mono 48 kHz sound.
 */
#include "StreamHarness.h"

#include "player/Gst.h"
#include "player/StreamFeedName.h"
#include "player/StreamOutput.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include <QPainter>
#include <QTemporaryFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

namespace {

// Monotonic steady-clock time, not wall-clock time, so only differences between these stamps mean
// anything.
std::int64_t NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One column per bit of the frame code.
constexpr int Columns = 16;

} // namespace

void PaintFrameCode(QImage &image, int clip, int frame)
{
    // Example: clip 1, frame 5 gives 5 | 4096 | (5 << 13) = 45061. Frames above 4095 wrap, because
    // only 12 bits are kept.
    const unsigned bits = unsigned(frame & 0xFFF) | (unsigned(clip & 1) << 12) | (0b101u << 13);
    QPainter painter(&image);
    // Integer division: 320 pixels wide gives 20-pixel columns. Any remainder at the right edge is
    // left unpainted.
    const int width = image.width() / Columns;
    for (int i = 0; i < Columns; ++i)
        painter.fillRect(i * width, 0, width, image.height(), (bits >> i) & 1 ? Qt::white : Qt::black);
}

FrameCode ReadFrameCode(const QImage &grey)
{
    FrameCode code;
    const int width = grey.width() / Columns;
    // Each column is sampled once, at its centre on the middle row, so soft edges between columns
    // do not matter.
    const int y = grey.height() / 2;
    unsigned bits = 0;
    int white = 0;
    for (int i = 0; i < Columns; ++i) {
        const int level = qGray(grey.pixel(i * width + width / 2, y));
        // Above 200 counts as white and 55 or below as black. Anything in between makes the whole
        // picture unreadable, returning clip -1.
        if (level > 200)
            ++white;
        else if (level > 55)
            return code;   // neither black nor white: a mixed or damaged picture
        if (level > 200)
            bits |= 1u << i;
    }
    // A coded picture always has bit 14 clear (marker 101), so all 16 columns white can only be
    // the flash picture.
    if (white == Columns) {
        code.flash = true;
        return code;
    }
    // An all-black picture has bits 0, so it fails this marker check and reads as clip -1.
    if ((bits >> 13) != 0b101u)
        return code;
    code.clip = int((bits >> 12) & 1);
    code.frame = int(bits & 0xFFF);
    return code;
}

// Both appsrc elements are driven by need-data signals, so pictures and sound are produced as the
// pipeline asks for them. BGRx matches the byte order of QImage::Format_RGB32 on a little-endian
// machine.
TestFeed::TestFeed(int channel, Plan plan, const StreamOutput *alignedTo)
    : plan_(plan)
{
    EnsureGstreamer();
    const QByteArray name = StreamFeedName(channel).toUtf8();
    pipeline_ = gst_pipeline_new("test-feed");
    GstElement *video = gst_element_factory_make("appsrc", "video");
    GstElement *videoSink = gst_element_factory_make("intervideosink", nullptr);
    GstElement *audio = gst_element_factory_make("appsrc", "audio");
    GstElement *audioSink = gst_element_factory_make("interaudiosink", nullptr);
    GstCaps *videoCaps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, plan.width, "height",
                                             G_TYPE_INT, plan.height, "framerate", GST_TYPE_FRACTION, plan.fpsNum, plan.fpsDen, nullptr);
    GstCaps *audioCaps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, 48000, "channels", G_TYPE_INT,
                                             1, "layout", G_TYPE_STRING, "interleaved", nullptr);
    // TIME format makes the sinks use the nanosecond PTS values set in the need-data handlers.
    g_object_set(video, "caps", videoCaps, "format", GST_FORMAT_TIME, nullptr);
    g_object_set(audio, "caps", audioCaps, "format", GST_FORMAT_TIME, nullptr);
    gst_caps_unref(videoCaps);
    gst_caps_unref(audioCaps);
    g_object_set(videoSink, "channel", name.constData(), nullptr);
    g_object_set(audioSink, "channel", name.constData(), nullptr);
    g_signal_connect(video, "need-data", G_CALLBACK(needVideo), this);
    g_signal_connect(audio, "need-data", G_CALLBACK(needAudio), this);
    gst_bin_add_many(GST_BIN(pipeline_), video, videoSink, audio, audioSink, nullptr);
    gst_element_link(video, videoSink);
    gst_element_link(audio, audioSink);
    // The alignment is applied while the pipeline is still unstarted, before it is set to PLAYING.
    if (alignedTo)
        alignedTo->alignFeeder(pipeline_);
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

TestFeed::~TestFeed()
{
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
}

// The video appsrc's streaming thread.
void TestFeed::needVideo(GstElement *source, guint, gpointer data)
{
    auto *self = static_cast<TestFeed *>(data);
    const Plan &plan = self->plan_;
    // pushed_ is the index of the next picture. It is atomic because framesPushed() reads it from
    // other threads.
    const int index = self->pushed_.load();
    // With the default Plan::frames of 1 << 30, this end of stream is effectively never reached.
    if (index >= plan.frames) {
        gst_app_src_end_of_stream(GST_APP_SRC(source));
        return;
    }
    QImage image(plan.width, plan.height, QImage::Format_RGB32);
    // The flash takes precedence over the clip switch. After the switch, numbering restarts: with
    // switchAtFrame 50, index 53 is painted as clip 1, frame 3.
    if (index == plan.flashAtFrame)
        image.fill(Qt::white);
    else if (plan.switchAtFrame >= 0 && index >= plan.switchAtFrame)
        PaintFrameCode(image, 1, index - plan.switchAtFrame);
    else
        PaintFrameCode(image, 0, index);
    // RGB32 rows are width*4 bytes, already 4-byte aligned, so the bytes copied match the stride
    // GStreamer expects for BGRx.
    GstBuffer *buffer = gst_buffer_new_memdup(image.constBits(), size_t(image.sizeInBytes()));
    // At 25/1, index 10 gets PTS 400 ms and every picture lasts 40 ms.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(GST_SECOND * guint64(index), plan.fpsDen, plan.fpsNum);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(GST_SECOND, plan.fpsDen, plan.fpsNum);
    gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    ++self->pushed_;
}

// The audio appsrc's streaming thread: 10 ms at a time.
void TestFeed::needAudio(GstElement *source, guint, gpointer data)
{
    auto *self = static_cast<TestFeed *>(data);
    const Plan &plan = self->plan_;
    // 480 samples at 48 kHz make the 10 ms chunk.
    constexpr int Samples = 480;
    std::vector<std::int16_t> samples(Samples, 0);
    // The beep covers exactly the flash frame's display interval. With flashAtFrame 50 at 25 fps,
    // that is 2.00 s to 2.04 s.
    const double flashStart = plan.flashAtFrame >= 0 ? double(plan.flashAtFrame) * plan.fpsDen / plan.fpsNum : -1;
    const double flashEnd = flashStart + double(plan.fpsDen) / plan.fpsNum;
    for (int i = 0; i < Samples; ++i) {
        // Time comes from the running sample count, so the beep lines up with the video PTS
        // whatever the chunk boundaries are.
        const double t = double(self->audioSamples_ + i) / 48000.0;
        if (flashStart >= 0 && t >= flashStart && t < flashEnd)
            samples[size_t(i)] = std::int16_t(16000 * std::sin(2 * M_PI * 1000 * t));
    }
    GstBuffer *buffer = gst_buffer_new_memdup(samples.data(), samples.size() * sizeof(std::int16_t));
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(GST_SECOND, guint64(self->audioSamples_), 48000);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(GST_SECOND, Samples, 48000);
    self->audioSamples_ += Samples;
    gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
}

UdpReceiver::UdpReceiver(int port)
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // An 8 MiB receive buffer is requested so bursts are not dropped; the kernel may grant less.
    const int size = 8 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // If bind fails, fd_ becomes -1, no thread starts, and listening() reports false.
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    thread_ = std::thread([this] {
        char buffer[65536];
        while (!stop_) {
            pollfd poll{fd_, POLLIN, 0};
            // The 50 ms poll timeout lets the thread notice stop_ within about that long.
            if (::poll(&poll, 1, 50) <= 0)
                continue;
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0)
                continue;
            // Arrival time is taken before the lock, so waiting for the lock does not skew it.
            const std::int64_t now = NowUs();
            std::lock_guard lock(mutex_);
            datagrams_.emplace_back(QByteArray(buffer, got), now);
            count_ += got;
        }
    });
}

UdpReceiver::~UdpReceiver()
{
    // The thread must be stopped and joined before the descriptor is closed, so it never polls or
    // reads a closed fd.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray UdpReceiver::bytes() const
{
    std::lock_guard lock(mutex_);
    QByteArray all;
    for (const auto &[datagram, at] : datagrams_)
        all += datagram;
    return all;
}

TsReader UdpReceiver::reader() const
{
    std::lock_guard lock(mutex_);
    TsReader reader;
    // Datagrams are replayed in arrival order, with their times, into a fresh TsReader. The result
    // is a snapshot of everything received so far.
    for (const auto &[datagram, at] : datagrams_)
        reader.feed(datagram, at);
    return reader;
}

SrtReceiver::SrtReceiver(int port, Mode mode, const QString &passphrase)
{
    EnsureGstreamer();
    pipeline_ = gst_pipeline_new("srt-receiver");
    GstElement *source = gst_element_factory_make("srtsrc", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    const QByteArray uri = QStringLiteral("srt://127.0.0.1:%1").arg(port).toUtf8();
    g_object_set(source, "uri", uri.constData(), "latency", 120, nullptr);
    gst_util_set_object_arg(G_OBJECT(source), "mode", mode == Mode::Caller ? "caller" : "listener");
    if (mode == Mode::Listener)
        g_object_set(source, "localaddress", "127.0.0.1", "localport", guint(port), nullptr);
    if (!passphrase.isEmpty())
        g_object_set(source, "passphrase", passphrase.toUtf8().constData(), nullptr);
    g_object_set(sink, "sync", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink *appsink, gpointer self) {
        GstSample *sample = gst_app_sink_pull_sample(appsink);
        if (sample) {
            // Runs on the streaming thread; count_ is atomic, so byteCount() can read it from the
            // test thread.
            static_cast<SrtReceiver *>(self)->count_ += std::int64_t(gst_buffer_get_size(gst_sample_get_buffer(sample)));
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_bin_add_many(GST_BIN(pipeline_), source, sink, nullptr);
    gst_element_link(source, sink);
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

SrtReceiver::~SrtReceiver()
{
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
}

int FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port 0, so the kernel chooses one, which getsockname then
    // reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::int64_t DecodedStream::firstLoudNs(int level) const
{
    for (const auto &chunk : sound)
        for (size_t i = 0; i < chunk.samples.size(); ++i)
            if (std::abs(chunk.samples[i]) > level)
                return chunk.ptsNs + std::int64_t(i) * 1000000000 / 48000;
    return -1;
}

DecodedStream DecodeTransportStream(const QByteArray &ts)
{
    DecodedStream decoded;
    QTemporaryFile file;
    // filesrc reads from a path, so the bytes go to a temporary file first. The file lives until
    // this function returns, after the pipeline is stopped.
    if (!file.open() || file.write(ts) != ts.size() || !file.flush()) {
        decoded.error = QStringLiteral("cannot write the stream to a file");
        return decoded;
    }
    EnsureGstreamer();
    // Unbounded queues after the demuxer keep one branch from stalling the other while this loop
    // pulls them in turn.
    const QByteArray description =
        QStringLiteral("filesrc location=\"%1\" ! tsdemux name=d "
                       "d. ! queue max-size-time=0 max-size-buffers=0 max-size-bytes=0 ! decodebin ! videoconvert ! video/x-raw,format=GRAY8 ! appsink name=v sync=false "
                       "d. ! queue max-size-time=0 max-size-buffers=0 max-size-bytes=0 ! decodebin ! audioconvert ! audioresample ! "
                       "audio/x-raw,format=S16LE,channels=1,rate=48000 ! appsink name=a sync=false")
            .arg(file.fileName())
            .toUtf8();
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.constData(), &error);
    if (!pipeline) {
        decoded.error = QString::fromUtf8(error->message);
        g_error_free(error);
        return decoded;
    }
    GstElement *video = gst_bin_get_by_name(GST_BIN(pipeline), "v");
    GstElement *audio = gst_bin_get_by_name(GST_BIN(pipeline), "a");
    // max-buffers 0 lets the appsinks hold any number of samples while the loop is busy with the
    // other sink.
    g_object_set(video, "max-buffers", 0u, nullptr);
    g_object_set(audio, "max-buffers", 0u, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    bool videoDone = false, audioDone = false;
    // Alternates 20 ms pulls between the sinks until each reports end of stream. A bus error ends
    // the loop early, keeping whatever was already decoded.
    while (!videoDone || !audioDone) {
        if (!videoDone) {
            GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(video), 20 * GST_MSECOND);
            if (sample) {
                GstBuffer *buffer = gst_sample_get_buffer(sample);
                GstStructure *s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
                int width = 0, height = 0;
                gst_structure_get_int(s, "width", &width);
                gst_structure_get_int(s, "height", &height);
                GstMapInfo map;
                gst_buffer_map(buffer, &map, GST_MAP_READ);
                // GRAY8 rows are padded to a multiple of 4 bytes: width 322 gives stride 324.
                const int stride = (width + 3) & ~3;
                QImage grey(map.data, width, height, stride, QImage::Format_Grayscale8);
                // copy() is needed because grey only wraps the mapped memory, which is unmapped
                // right after.
                decoded.pictures.push_back({std::int64_t(GST_BUFFER_PTS(buffer)), grey.copy()});
                gst_buffer_unmap(buffer, &map);
                gst_sample_unref(sample);
            } else if (gst_app_sink_is_eos(GST_APP_SINK(video))) {
                videoDone = true;
            }
        }
        if (!audioDone) {
            GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(audio), 20 * GST_MSECOND);
            if (sample) {
                GstBuffer *buffer = gst_sample_get_buffer(sample);
                GstMapInfo map;
                gst_buffer_map(buffer, &map, GST_MAP_READ);
                const auto *samples = reinterpret_cast<const std::int16_t *>(map.data);
                // Mono S16 has two bytes per sample, hence map.size / 2.
                decoded.sound.push_back({std::int64_t(GST_BUFFER_PTS(buffer)), std::vector<std::int16_t>(samples, samples + map.size / 2)});
                gst_buffer_unmap(buffer, &map);
                gst_sample_unref(sample);
            } else if (gst_app_sink_is_eos(GST_APP_SINK(audio))) {
                audioDone = true;
            }
        }
        GstBus *bus = gst_element_get_bus(pipeline);
        GstMessage *message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (message) {
            GError *failure = nullptr;
            gst_message_parse_error(message, &failure, nullptr);
            decoded.error = QString::fromUtf8(failure->message);
            g_error_free(failure);
            gst_message_unref(message);
            break;
        }
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(video);
    gst_object_unref(audio);
    gst_object_unref(pipeline);
    return decoded;
}
