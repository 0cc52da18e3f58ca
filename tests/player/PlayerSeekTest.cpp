// A clip opened at a position, as the station joins an entry in progress or
// the operator seeks: the first picture on the output must be the asked one,
// in every format the station plays, whatever the file's index.
#include "MediaFixtures.h"
#include "PlayerWaits.h"

#include "player/DSVodPlayer.h"
#include "player/Gst.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gst/video/video.h>
#include <gst/video/videooverlay.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

// The number a counted clip's picture shows, read across its middle line.
int frameNumberOf(GstBuffer *buffer, GstCaps *caps)
{
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return -1;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return -1;
    const int width = GST_VIDEO_FRAME_COMP_WIDTH(&frame, 0);
    const int y = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, 0) / 2;
    const auto *line = static_cast<const guint8 *>(GST_VIDEO_FRAME_COMP_DATA(&frame, 0)) +
                       y * GST_VIDEO_FRAME_COMP_STRIDE(&frame, 0);
    int number = 0;
    for (int bit = 0; bit < kCountedBits; ++bit) {
        const int x = (2 * bit + 1) * width / (2 * kCountedBits);
        if (line[x * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0)] > 128)
            number |= 1 << bit;
    }
    gst_video_frame_unmap(&frame);
    return number;
}

// Watches the pictures going into the output's video sink and keeps the first
// one after the last flush that the sink shows (not one it clips away). The
// player's own watch on the sink comes first, so the segment seen here is the
// one the sink goes by.
class FirstPictureAfterSeek {
public:
    explicit FirstPictureAfterSeek(GstElement *pipeline)
        : sink_(gst_bin_get_by_interface(GST_BIN(pipeline), GST_TYPE_VIDEO_OVERLAY))
    {
        if (!sink_)
            return;
        pad_.reset(gst_element_get_static_pad(sink_.get(), "sink"));
        probe_ = gst_pad_add_probe(pad_.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH |
                                                               GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                                   onData, this, nullptr);
    }
    ~FirstPictureAfterSeek()
    {
        if (pad_)
            gst_pad_remove_probe(pad_.get(), probe_);
    }

    bool watching() const { return bool(pad_); }
    // The frame number shown, or -1 while none; and its running time.
    int frame() const
    {
        std::lock_guard lock(mutex_);
        return frame_;
    }
    GstClockTime runningTime() const
    {
        std::lock_guard lock(mutex_);
        return runningTime_;
    }

private:
    // Streaming thread of the video sink.
    static GstPadProbeReturn onData(GstPad *pad, GstPadProbeInfo *info, gpointer data)
    {
        auto *self = static_cast<FirstPictureAfterSeek *>(data);
        std::lock_guard lock(self->mutex_);
        if (info->type & GST_PAD_PROBE_TYPE_EVENT_BOTH) {
            GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
                self->flushed_ = true;
                self->frame_ = -1;
            }
            else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT)
                gst_event_copy_segment(event, &self->segment_);
            return GST_PAD_PROBE_OK;
        }
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!self->flushed_ || self->frame_ >= 0 || self->segment_.format != GST_FORMAT_TIME)
            return GST_PAD_PROBE_OK;
        const GstClockTime start = GST_BUFFER_PTS(buffer);
        const GstClockTime stop =
            GST_BUFFER_DURATION_IS_VALID(buffer) ? start + GST_BUFFER_DURATION(buffer) : start + GST_SECOND / kCountedRate;
        if (!GST_CLOCK_TIME_IS_VALID(start) || !gst_segment_clip(&self->segment_, GST_FORMAT_TIME, start, stop, nullptr, nullptr))
            return GST_PAD_PROBE_OK;
        CapsRef caps(gst_pad_get_current_caps(pad));
        self->frame_ = frameNumberOf(buffer, caps.get());
        self->runningTime_ = gst_segment_to_running_time(&self->segment_, GST_FORMAT_TIME, std::max(start, self->segment_.start));
        return GST_PAD_PROBE_OK;
    }

    GstRef<GstElement> sink_;
    GstRef<GstPad> pad_;
    gulong probe_ = 0;
    mutable std::mutex mutex_;
    // Guarded by mutex_, written by the sink's streaming thread.
    bool flushed_ = false;
    GstSegment segment_{};
    int frame_ = -1;
    GstClockTime runningTime_ = GST_CLOCK_TIME_NONE;
};

struct SeekCase {
    const char *name;
    CountedClip clip;
    int positionMs;
};

class OpenedAtAPosition : public ::testing::TestWithParam<SeekCase> {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
            GTEST_SKIP() << "needs the two-monitor display";
        window = std::make_unique<QWidget>();
        window->setWindowFlags(Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_NativeWindow);
        window->setGeometry(QGuiApplication::screens().at(1)->geometry());
        window->show();
        Pump(200);
        player = std::make_unique<TDSVodPlayer>();
        player->setHdmiHandle(qint64(window->winId()));
        ASSERT_TRUE(player->InitDevice());
        ASSERT_EQ(player->DriverOK(), 0);
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<TDSVodPlayer> player;
};

// The station's join: open, seek before the clip runs, play.
TEST_P(OpenedAtAPosition, FirstPictureShownIsTheAskedFrame)
{
    const SeekCase &c = GetParam();
    const QString file = CountedClipFixture(c.clip);
    ASSERT_FALSE(file.isEmpty()) << "ffmpeg could not make the clip";
    player->setFileName(file);
    ASSERT_EQ(player->Open(), 0);
    FirstPictureAfterSeek first(player->Graph()->pipeline());
    ASSERT_TRUE(first.watching());

    player->setPosition(c.positionMs);
    player->Play();
    QElapsedTimer clock;
    clock.start();
    while (first.frame() < 0 && clock.elapsed() < 5000)
        Pump(20);

    const int asked = (c.positionMs * kCountedRate + 500) / 1000;
    ASSERT_GE(first.frame(), 0) << "no picture after the seek";
    EXPECT_NEAR(first.frame(), asked, 1) << "asked for frame " << asked;
    // Shown as the clip starts running again, not held back or hurried.
    EXPECT_LE(first.runningTime(), GST_SECOND / kCountedRate);
    // And the player counts from it.
    EXPECT_NEAR(player->Position(), c.positionMs, 400);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, OpenedAtAPosition,
    ::testing::Values(SeekCase{"Mpeg2PsEarly", CountedClip::Mpeg2Ps, 1240}, SeekCase{"Mpeg2PsLate", CountedClip::Mpeg2Ps, 4360},
                      SeekCase{"Mpeg2TsEarly", CountedClip::Mpeg2Ts, 1240}, SeekCase{"Mpeg2TsLate", CountedClip::Mpeg2Ts, 4360},
                      SeekCase{"H264TsEarly", CountedClip::H264Ts, 1240}, SeekCase{"H264TsLate", CountedClip::H264Ts, 4360},
                      SeekCase{"H264Mp4Early", CountedClip::H264Mp4, 1240}, SeekCase{"H264Mp4Late", CountedClip::H264Mp4, 4360}),
    [](const ::testing::TestParamInfo<SeekCase> &param) { return std::string(param.param.name); });

}  // namespace
