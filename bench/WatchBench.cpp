// The on-air watch's cost on one SD channel: the same real-time output (720x576
// at 25 frames a second, 48 kHz stereo sound) played with and without the
// output tap feeding a watch; the difference in CPU time is the watch's.
#include "PlaybinCpu.h"

#include "player/Gst.h"
#include "player/OutputTap.h"
#include "watch/OutputWatch.h"
#include "watch/WatchClock.h"

#include <cstdio>
#include <memory>

namespace {

// Length of each run in seconds: both sources get kSeconds * 25 buffers and play in real time, and
// the CPU share is divided by it.
constexpr int kSeconds = 10;
constexpr int kPlayer = 9999;

// Plays the test pipeline once, with or without taps on its two sinks, and returns the process CPU
// seconds spent from the start of playback to its end. The watch is evaluated in both runs, so
// only the taps make the difference.
double playSeconds(bool tapped, const std::shared_ptr<OutputWatch> &watch)
{
    // Each source gives 250 buffers for 10 s: video frames at 25 a second, and audio buffers of
    // 1920 samples at 48000 Hz, which is 0.04 s each. sync=true keeps both runs at real time.
    const QByteArray line = QStringLiteral(
        "videotestsrc pattern=ball num-buffers=%1 ! video/x-raw,format=I420,width=720,height=576,framerate=25/1 ! "
        "fakesink name=picture sync=true "
        "audiotestsrc wave=sine num-buffers=%2 samplesperbuffer=1920 ! audio/x-raw,format=S16LE,rate=48000,channels=2 ! "
        "fakesink name=sound sync=true")
                                .arg(kSeconds * 25)
                                .arg(kSeconds * 25)
                                .toLatin1();
    GstElement *pipeline = gst_parse_launch(line.constData(), nullptr);
    // Only the tapped run hooks the sinks named picture and sound, under kPlayer, the player main
    // registered the watch for.
    if (tapped) {
        GstRef<GstElement> picture(gst_bin_get_by_name(GST_BIN(pipeline), "picture"));
        GstRef<GstElement> sound(gst_bin_get_by_name(GST_BIN(pipeline), "sound"));
        TapVideoOutput(picture.get(), kPlayer);
        TapAudioOutput(sound.get(), kPlayer);
    }
    // Sampled after the pipeline is built, so parsing and tapping are not counted.
    const double before = CpuSeconds(RUSAGE_SELF);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstRef<GstBus> bus(gst_element_get_bus(pipeline));
    for (;;) {
        // Waits at most 250 ms for end of stream or an error; a timeout gives no message, so the
        // watch is evaluated about four times a second until playback ends.
        GstMessage *message = gst_bus_timed_pop_filtered(bus.get(), 250 * GST_MSECOND,
                                                         GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        watch->evaluate(WatchClockMs(), true);
        if (message) {
            gst_message_unref(message);
            break;
        }
    }
    // Read before the pipeline is stopped, so teardown is not counted.
    const double used = CpuSeconds(RUSAGE_SELF) - before;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return used;
}

}  // namespace

int main()
{
    EnsureGstreamer();
    auto watch = std::make_shared<OutputWatch>();
    WatchPlayerOutput(kPlayer, watch);
    watch->evaluate(WatchClockMs(), true);
    const double bare = playSeconds(false, watch);
    const double tapped = playSeconds(true, watch);
    // Extra CPU seconds as a percentage of one core over the run, e.g. 0.40 s bare and 0.55 s
    // tapped give 0.15 / 10 * 100 = 1.5 %.
    const double share = 100.0 * (tapped - bare) / kSeconds;
    std::printf("on-air watch: %.2f %% of a core per SD channel (720x576 at 25 frames/s, 48 kHz stereo; "
                "%.2f s CPU without, %.2f s with the watch over %d s; budget 5 %%)\n",
                share, bare, tapped, kSeconds);
    std::printf("frames seen by the watch: %llu\n", static_cast<unsigned long long>(watch->frameCounts().sent));
    // Passing null takes the watch off player kPlayer again.
    WatchPlayerOutput(kPlayer, nullptr);
    return 0;
}
