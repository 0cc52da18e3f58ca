// Plays clips of the station's formats (20 seconds each) through the player
// into an output window on the second monitor and prints, per clip: the time
// from Open to the first frame shown (an unplanned start: nothing prepared)
// against a plain playbin's time to its first frame in the same window, and
// their ratio, the CPU seconds of playing it
// through against gst-launch-1.0 playbin into the same kind of video sink, and
// the frames the player's sink dropped. Run on the two-monitor display:
//   scripts/virtual-display.sh -- build-player/bench/player_bench

#include "MediaFixtures.h"
#include "PlaybinCpu.h"

#include "player/DSVodPlayer.h"

#include <gst/video/videooverlay.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

GstElement *videoSink(TDSVodPlayer &player)
{
    return gst_bin_get_by_interface(GST_BIN(player.Graph()->pipeline()), GST_TYPE_VIDEO_OVERLAY);
}

bool frameShown(GstElement *sink)
{
    GstSample *sample = nullptr;
    g_object_get(sink, "last-sample", &sample, nullptr);
    if (!sample)
        return false;
    gst_sample_unref(sample);
    return true;
}

struct PlayerRun {
    double firstFrameMs = -1;
    double cpu = 0;
    guint64 rendered = 0;
    guint64 dropped = 0;
};

PlayerRun playThroughPlayer(QWidget &window, const QString &file)
{
    PlayerRun run;
    TDSVodPlayer player;
    player.setHdmiHandle(qint64(window.winId()));
    player.InitDevice();
    player.setFileName(file);
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    if (player.Open() < 0)
        return run;
    GstElement *sink = videoSink(player);
    while (sink && !frameShown(sink) && clock.elapsed() < 10000)
        QThread::usleep(500);
    run.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    player.Play();
    while (player.MediaState() != F_ENDED && clock.elapsed() < 60000)
        pump(100);
    run.cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
    if (sink) {
        GstStructure *stats = nullptr;
        g_object_get(sink, "stats", &stats, nullptr);
        if (stats) {
            gst_structure_get_uint64(stats, "rendered", &run.rendered);
            gst_structure_get_uint64(stats, "dropped", &run.dropped);
            gst_structure_free(stats);
        }
        gst_object_unref(sink);
    }
    return run;
}

// A plain playbin into the same window, from its creation to its first frame
// (pre-rolled), as the player's Open is timed.
double playbinFirstFrameMs(QWidget &window, const QString &file)
{
    QElapsedTimer clock;
    clock.start();
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    GstElement *sink = gst_element_factory_make("ximagesink", nullptr);
    if (!playbin || !sink)
        return -1;
    g_object_set(sink, "show-preroll-frame", FALSE, nullptr);
    g_object_set(playbin, "uri", QUrl::fromLocalFile(file).toString().toUtf8().constData(), "video-sink", sink, nullptr);
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), guintptr(window.winId()));
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    gst_element_get_state(playbin, nullptr, nullptr, 10 * GST_SECOND);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::screens().size() < 2) {
        std::fprintf(stderr, "player_bench: needs a second monitor (run it on scripts/virtual-display.sh)\n");
        return 1;
    }
    const QRect monitor = QGuiApplication::screens().at(1)->geometry();
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_NativeWindow);
    window.setGeometry(monitor);
    window.show();
    pump(300);

    const struct {
        const char *name;
        Media media;
    } clips[] = {{"MPEG-2 720x576 PS", Media::Mpeg2Pal},     {"H.264 1920x1080 TS", Media::H264Ts},
                 {"MPEG-1 352x288 PS", Media::Mpeg1},           {"MPEG-2 720x480 AC3", Media::Mpeg2NtscAc3},
                 {"MPEG-4 640x480 AVI", Media::Mpeg4Avi}};
    const QString scaled = QStringLiteral("videoconvert ! videoscale ! video/x-raw,width=%1,height=%2 ! ximagesink")
                               .arg(monitor.width())
                               .arg(monitor.height());
    std::printf("%-20s %14s %14s %8s %10s %12s %8s %14s %8s %10s\n", "clip (20 s)", "open->frame", "playbin", "ratio",
                "player", "playbin", "ratio", "playbin scaled", "ratio", "dropped");
    for (const auto &clip : clips) {
        const QString file = LongMediaFixture(clip.media, 20);
        if (file.isEmpty()) {
            std::fprintf(stderr, "player_bench: cannot make the %s clip\n", clip.name);
            return 1;
        }
        const PlayerRun run = playThroughPlayer(window, file);
        const double playbinFrame = playbinFirstFrameMs(window, file);
        const double native = PlaybinCpuSeconds(file, QStringLiteral("ximagesink"));
        const double stretched = PlaybinCpuSeconds(file, scaled);
        std::printf("%-20s %11.1f ms %11.1f ms %8.2f %8.2f s %10.2f s %8.2f %12.2f s %8.2f %4llu/%llu\n", clip.name,
                    run.firstFrameMs, playbinFrame, run.firstFrameMs / playbinFrame, run.cpu, native, run.cpu / native,
                    stretched, run.cpu / stretched, (unsigned long long)run.dropped,
                    (unsigned long long)(run.rendered + run.dropped));
        std::fflush(stdout);
    }
    return 0;
}
