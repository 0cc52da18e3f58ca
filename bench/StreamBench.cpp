// Sends channels as MPEG transport streams to the loopback, each fed by a
// looping clip of its own format through the channel's feed and painted with
// graphics (a logo, the time, a crawl), and prints its configuration and, per
// channel from a receiver on the loopback: pictures sent against those due,
// continuity-counter errors, the longest PCR interval, PCR accuracy against
// the byte position, PCR arrival jitter, the mux rate and odd datagrams; then
// the CPU it took against gst-launch-1.0 decoding, scaling, encoding and
// muxing the same clips.
//   build/bench/stream_bench [seconds] [channels] [hd]
// The full measure is 600 s of 4 SD channels; shorter runs say so.

#include "PlaybinCpu.h"
#include "StreamHarness.h"

#include "player/Gst.h"
#include "player/StreamFeedName.h"
#include "player/StreamOutput.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTime>

#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The station's kinds of graphics, drawn as the overlay would: a logo box,
// the time as text, a crawl that moves two pixels a frame.
class BenchPainter : public StreamPainter {
public:
    // Derives the clock from the frame index. At 25/1 fps, frame 100 gives 100*1000*1/25 = 4000
    // ms, shown as 00:00:04. Taking the value modulo one day keeps it in QTime's range.
    void paint(QImage &frame, std::int64_t frameIndex, int fpsNum, int fpsDen) override
    {
        QPainter painter(&frame);
        painter.fillRect(frame.width() - 120, 30, 90, 60, QColor(255, 255, 255, 160));
        const std::int64_t ms = frameIndex * 1000 * fpsDen / fpsNum;
        painter.setPen(Qt::white);
        painter.drawText(40, 60, QTime::fromMSecsSinceStartOfDay(int(ms % 86400000)).toString(QStringLiteral("hh:mm:ss")));
        painter.fillRect(0, frame.height() - 60, frame.width(), 36, QColor(0, 0, 80, 200));
        // The crawl starts at the right edge and moves 2 px left per frame. It wraps when
        // frameIndex*2 reaches width+600. For a 720-wide frame that is every 660 frames, with x
        // running from 720 down to -598.
        const int x = frame.width() - int((frameIndex * 2) % (frame.width() + 600));
        painter.drawText(x, frame.height() - 36, QStringLiteral("Crawling text of the station, moving the same two pixels every frame"));
        // paint can run on the stream's thread while main reads the counters, so this mutex guards
        // last, gaps and frames. main locks it before reading gaps.
        std::lock_guard lock(mutex);
        // A jump from frame 10 to 13 adds 2 missing frames. The first frame only sets last.
        if (last >= 0 && frameIndex != last + 1)
            gaps += int(frameIndex - last - 1);
        last = frameIndex;
        ++frames;
    }
    std::mutex mutex;
    // -1 means no frame has been painted yet.
    std::int64_t last = -1;
    int gaps = 0;
    std::int64_t frames = 0;
};

// A player's stand-in: decodes its clip into the channel's feed, again from the start at its end.
class LoopingFeed {
public:
    // Decodes the clip to I420 video at the channel's size and 25 fps, and to 48 kHz stereo 16-bit
    // audio. Both go to inter sinks named by StreamFeedName for the channel, where the
    // StreamOutput with the same channel number reads them.
    LoopingFeed(int channel, const QString &clip, int width, int height)
    {
        const QString name = StreamFeedName(channel);
        const QByteArray description =
            QStringLiteral("filesrc location=\"%1\" ! decodebin name=d "
                           "d. ! queue ! videoconvert ! videoscale ! videorate ! video/x-raw,format=I420,width=%2,height=%3,framerate=25/1 ! intervideosink channel=%4 "
                           "d. ! queue ! audioconvert ! audioresample ! audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=2 ! interaudiosink channel=%4")
                .arg(clip).arg(width).arg(height).arg(name)
                .toUtf8();
        pipeline_ = gst_parse_launch(description.constData(), nullptr);
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        // Polls the bus with a 100 ms timeout, so stop_ is seen within about that time and the
        // destructor's join returns. At end of stream, a flushing key-unit seek to 0 plays the
        // clip again.
        thread_ = std::thread([this] {
            GstBus *bus = gst_element_get_bus(pipeline_);
            while (!stop_) {
                GstMessage *message = gst_bus_timed_pop_filtered(bus, 100 * GST_MSECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
                if (!message)
                    continue;
                if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
                    gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
                else
                    std::fprintf(stderr, "feed %d: error\n", 0);
                gst_message_unref(message);
            }
            gst_object_unref(bus);
        });
    }
    ~LoopingFeed()
    {
        // The bus thread is stopped and joined first, so it no longer touches the pipeline when
        // the pipeline is set to NULL and released.
        stop_ = true;
        thread_.join();
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }

private:
    GstElement *pipeline_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Twenty-second clips of mixed formats with a moving picture and a tone, made
// once with ffmpeg beside the bench.
QString BenchClip(int which)
{
    struct Kind {
        const char *name, *size, *codec;
    };
    const Kind kinds[] = {{"mpeg2-pal.mpg", "720x576", "-c:v mpeg2video -b:v 5M -c:a mp2 -b:a 192k -f dvd"},
                          {"mpeg1.mpg", "352x288", "-c:v mpeg1video -b:v 1500k -c:a mp2 -b:a 192k -f mpeg"},
                          {"mpeg4.avi", "640x480", "-c:v mpeg4 -vtag XVID -b:v 2M -c:a libmp3lame -b:a 128k -f avi"},
                          {"h264-720p.mp4", "1280x720", "-c:v libx264 -preset veryfast -b:v 3M -pix_fmt yuv420p -c:a aac -b:a 128k -f mp4"}};
    // Four kinds, taken in turn; a fifth channel reuses the first channel's clip.
    const Kind &kind = kinds[which % 4];
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/stream-bench-clips");
    const QString path = dir + QLatin1Char('/') + QLatin1String(kind.name);
    // A clip already beside the bench is reused without running ffmpeg.
    if (QFile::exists(path))
        return path;
    QDir().mkpath(dir);
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("testsrc2=size=%1:rate=25:duration=20").arg(QLatin1String(kind.size)),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:sample_rate=48000:duration=20")};
    // ffmpeg gets two lavfi inputs, a test picture and a 440 Hz tone, each 20 s. The kind's codec
    // arguments follow, split on spaces, and then the output path.
    arguments += QString::fromLatin1(kind.codec).split(QLatin1Char(' '));
    arguments << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    ffmpeg.waitForFinished(300000);
    return path;
}

// CPU seconds per second of media that gst-launch-1.0 takes to decode, scale,
// encode and mux the clip in real time into a UDP sink on the loopback.
double ReferenceCpuPerSecond(const QStringList &clips, const StreamSettings &settings)
{
    // sync=true makes each launch play in real time. Child CPU over the 20 s of media, divided by
    // 20, gives CPU seconds per second.
    constexpr int seconds = 20;   // the clips' length: each plays once through
    // RUSAGE_CHILDREN covers only children that have ended and been waited for, so the second
    // reading is taken after all launches finish.
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    std::vector<std::unique_ptr<QProcess>> launches;
    for (const QString &clip : clips) {
        const QString line = QStringLiteral(
            "filesrc location=%1 ! decodebin name=d "
            "d. ! queue ! videoconvert ! videoscale ! videorate ! video/x-raw,format=I420,width=%2,height=%3,framerate=25/1 "
            "! x264enc tune=zerolatency speed-preset=veryfast bitrate=%4 key-int-max=25 ! h264parse ! mpegtsmux name=m alignment=7 bitrate=%5 "
            "! udpsink host=127.0.0.1 port=%6 sync=true "
            "d. ! queue ! audioconvert ! audioresample ! audio/x-raw,rate=48000,channels=2 ! avenc_mp2 bitrate=%7 ! m.")
                                 .arg(clip).arg(settings.width).arg(settings.height).arg(settings.videoKbps)
                                 .arg(qint64(settings.muxKbps) * 1000).arg(FreeUdpPort()).arg(settings.audioKbps * 1000);
        auto launch = std::make_unique<QProcess>();
        launch->start(QStringLiteral("gst-launch-1.0"), QStringList{QStringLiteral("-q")} + QProcess::splitCommand(line));
        launches.push_back(std::move(launch));
    }
    // The launches run in parallel, like the channels, and each is waited for up to 90 s.
    for (auto &launch : launches)
        launch->waitForFinished(90000);
    return (CpuSeconds(RUSAGE_CHILDREN) - before) / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    // The graphics need fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    EnsureGstreamer();
    const QStringList arguments = application.arguments();
    // Defaults are 60 s and 4 channels; "hd" as the third argument switches to 1920x1080.
    // Otherwise the width and height stay at StreamSettings' defaults.
    const int seconds = arguments.size() > 1 ? arguments[1].toInt() : 60;
    const int channels = arguments.size() > 2 ? arguments[2].toInt() : 4;
    const bool hd = arguments.size() > 3 && arguments[3] == QLatin1String("hd");

    StreamSettings settings;
    settings.videoKbps = hd ? 8000 : 3000;
    settings.audioKbps = 192;
    settings.muxKbps = hd ? 10000 : 4000;
    if (hd) {
        settings.width = 1920;
        settings.height = 1080;
    }
    QStringList clips;
    for (int i = 0; i < channels; ++i)
        clips << BenchClip(i);

    std::printf("stream_bench: %d channel(s) %dx%d at %d/%d fps, H.264 %d kb/s (x264 veryfast, zerolatency), MP2 %d kb/s, mux %d kb/s,\n"
                "  graphics: logo, time, crawl; clips looping: %s\n",
                channels, settings.width, settings.height, settings.fpsNum, settings.fpsDen, settings.videoKbps, settings.audioKbps,
                settings.muxKbps, qPrintable(clips.join(QStringLiteral(", "))));
    if (seconds < 600)
        std::printf("  run shortened to %d s (the full measure is 600 s) to spare the shared machine\n", seconds);
    std::fflush(stdout);

    // Destroying these members in reverse order would release the feed, output, painter and
    // receiver in that order. Even so, feed and output are reset explicitly after the report.
    struct Channel {
        std::unique_ptr<UdpReceiver> receiver;
        std::shared_ptr<BenchPainter> painter;
        std::unique_ptr<StreamOutput> output;
        std::unique_ptr<LoopingFeed> feed;
    };
    std::vector<Channel> running(static_cast<size_t>(channels));
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    for (int i = 0; i < channels; ++i) {
        Channel &channel = running[size_t(i)];
        // The receiver is listening on its port before the output starts sending, so the first
        // datagrams are caught.
        const int port = FreeUdpPort();
        channel.receiver = std::make_unique<UdpReceiver>(port);
        channel.painter = std::make_shared<BenchPainter>();
        StreamSettings own = settings;
        own.url = QStringLiteral("udp://127.0.0.1:%1").arg(port);
        // Output and feed share channel number 40+i, so they meet on the same feed name.
        channel.output = std::make_unique<StreamOutput>(40 + i, own, QStringLiteral("Bench %1").arg(i + 1), channel.painter);
        channel.feed = std::make_unique<LoopingFeed>(40 + i, clips[i], settings.width, settings.height);
    }
    // The work happens in GStreamer's and the feeds' threads while main sleeps. RUSAGE_SELF counts
    // every thread of the process, including the feeds' decoding.
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpuPerSecond = (CpuSeconds(RUSAGE_SELF) - cpuBefore) / seconds;

    std::printf("\nchannel  pictures sent/due  painter gaps  CC errors  longest PCR  PCR accuracy  PCR arrival jitter (after 3 s)  mux kb/s  odd datagrams  state\n");
    for (int i = 0; i < channels; ++i) {
        Channel &channel = running[size_t(i)];
        const TsReader ts = channel.receiver->reader();
        // Span from the first to the last PCR on the 27 MHz clock. For example, 54,000,000 ticks
        // is 2 s, and at 25/1 that makes 50 pictures due.
        const double spanSeconds = ts.pcrs().size() > 1 ? double(ts.pcrs().back().value27MHz - ts.pcrs().front().value27MHz) / 27e6 : 0;
        const int due = int(spanSeconds * settings.fpsNum / settings.fpsDen);
        // Held while printing so gaps is read consistently while the feeds and painters still run.
        std::lock_guard lock(channel.painter->mutex);
        const StreamState state = channel.output->state();
        // 1316 bytes is seven 188-byte transport packets, the datagram size that alignment=7
        // gives; datagrams of any other size are counted.
        std::printf("%7d  %8d/%-8d  %12d  %9d  %8.1f ms  %9.0f ns  %8.2f ms (%6.2f ms)  %8.0f  %13d  %s %.0f kb/s\n", i + 1, ts.unitStarts(256), due,
                    channel.painter->gaps, ts.continuityErrors(), ts.longestPcrIntervalMs(), ts.pcrAccuracyNs(), ts.pcrArrivalJitterMs(), ts.pcrArrivalJitterMs(3000),
                    ts.muxKbps(), ts.datagramsNotOf(1316), state.kind == StreamState::Kind::Sending ? "sending" : "not sending", state.kbps);
    }
    // Stops each channel's feed before its output, and all channels before the reference run, so
    // their load is off the machine while gst-launch is measured.
    for (auto &channel : running) {
        channel.feed.reset();
        channel.output.reset();
    }

    // Per cent of two cores: 1.0 s of CPU per second prints as 50%.
    std::printf("\nCPU: %.2f s per second for %d channel(s), feeds' decoding included (of 2 cores: %.0f%%)\n", cpuPerSecond, channels,
                cpuPerSecond * 50);
    std::fflush(stdout);
    const double reference = ReferenceCpuPerSecond(clips, settings);
    std::printf("gst-launch-1.0 decode/scale/encode/mux of the same clips once through, no graphics: %.2f s per second\n", reference);
    // Printed as 0 when the reference took no CPU, instead of dividing by zero.
    std::printf("ratio: %.2f (goal at most 1.1)\n", reference > 0 ? cpuPerSecond / reference : 0.0);
    std::printf("not measured here: audio against video (test StreamPictures.SoundAndPictureOfAFlashAndBeepLeaveTogether), timed entries\n");
    return 0;
}
