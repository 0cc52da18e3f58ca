// What a channel's players hand to its stream feed, read back as the stream
// output reads it (intervideosrc), four times a frame: a channel without any
// monitor plays on its stream alone, the change between two clips, a pause,
// the stop picture and black, and a stuck player's replacement.
#include "MediaFixtures.h"
#include "PlayerWaits.h"

#include "player/DSVodPlayer.h"
#include "player/Gst.h"
#include "player/StreamFeed.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// One picture as seen: a counted clip's frame number, a plain colour, or neither.
struct Seen {
    enum class Kind { Counted, Red, Green, Black, Other } kind = Kind::Other;
    int number = -1;
    bool operator==(const Seen &) const = default;
};

// A picture handed to the feed and the wall-clock moment it was handed over.
struct Handed {
    Seen seen;
    qint64 atMs = 0;
};

std::string describe(const std::vector<Seen> &seen)
{
    std::string out;
    for (const Seen &s : seen) {
        switch (s.kind) {
        case Seen::Kind::Counted: out += std::to_string(s.number); break;
        case Seen::Kind::Red: out += "red"; break;
        case Seen::Kind::Green: out += "green"; break;
        case Seen::Kind::Black: out += "black"; break;
        case Seen::Kind::Other: out += "?"; break;
        }
        out += ' ';
    }
    return out;
}

// What the feed is handed, picture by picture (I420 in the clip's size).
class FeedRecord {
public:
    explicit FeedRecord(const QString &feed) : feed_(StreamFeed::named(feed))
    {
        feed_->watch([this](GstSample *sample) {
            const Handed h{classify(sample), QDateTime::currentMSecsSinceEpoch()};
            std::lock_guard lock(mutex_);
            handed_.push_back(h);
        });
    }
    ~FeedRecord() { feed_->watch({}); }
    std::vector<Seen> seen() const
    {
        std::lock_guard lock(mutex_);
        std::vector<Seen> out;
        for (const Handed &h : handed_)
            out.push_back(h.seen);
        return out;
    }
    std::vector<Handed> handed() const
    {
        std::lock_guard lock(mutex_);
        return handed_;
    }

private:
    static Seen classify(GstSample *sample)
    {
        GstVideoInfo info;
        GstVideoFrame frame;
        if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
            !gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ))
            return {};
        const int width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
        auto at = [&](int plane, int x, int y) {
            const int shift = plane == 0 ? 0 : 1;
            return int(static_cast<const guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane))
                           [(y >> shift) * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane) + (x >> shift)]);
        };
        const int y = height / 2;
        Seen seen{Seen::Kind::Counted, 0};
        for (int bit = 0; bit < kCountedBits && seen.kind == Seen::Kind::Counted; ++bit) {
            const int x = width * (2 * bit + 1) / (2 * kCountedBits);
            const int luma = at(0, x, y), u = at(1, x, y), v = at(2, x, y);
            if (std::abs(u - 128) > 40 || std::abs(v - 128) > 40)
                seen = v > 200 ? Seen{Seen::Kind::Red} : u < 90 && v < 90 ? Seen{Seen::Kind::Green} : Seen{};
            else if (luma > 180)
                seen.number |= 1 << bit;
            else if (luma > 60)
                seen = Seen{};
        }
        gst_video_frame_unmap(&frame);
        if (seen.kind == Seen::Kind::Counted && seen.number == 0)
            return {Seen::Kind::Black};
        return seen;
    }

    std::shared_ptr<StreamFeed> feed_;
    mutable std::mutex mutex_;
    std::vector<Handed> handed_;
};

// Reads the feed as the stream output does, at 100 frames a second, into 352x288 RGB.
class FeedReceiver {
public:
    explicit FeedReceiver(const QString &feed)
    {
        EnsureGstreamer();
        const QByteArray line = "intervideosrc channel=" + feed.toUtf8() +
                                " ! videoconvert ! videoscale ! video/x-raw,format=RGB,width=352,height=288,framerate=100/1"
                                " ! appsink name=out sync=false emit-signals=false max-buffers=0";
        GError *error = nullptr;
        pipeline_ = gst_parse_launch(line.constData(), &error);
        if (!pipeline_) {
            ADD_FAILURE() << (error ? error->message : "no receiver");
            g_clear_error(&error);
            return;
        }
        GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline_), "out");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = [](GstAppSink *sink, gpointer data) {
            static_cast<FeedReceiver *>(data)->take(sink);
            return GST_FLOW_OK;
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(out), &callbacks, this, nullptr);
        gst_object_unref(out);
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    }
    ~FeedReceiver()
    {
        if (pipeline_) {
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            gst_object_unref(pipeline_);
        }
    }

    // Every picture received, one entry for each run of the same picture.
    std::vector<Seen> runs() const
    {
        std::lock_guard lock(mutex_);
        std::vector<Seen> out;
        for (const Seen &s : seen_) {
            if (out.empty() || !(out.back() == s))
                out.push_back(s);
        }
        return out;
    }
    std::size_t received() const
    {
        std::lock_guard lock(mutex_);
        return seen_.size();
    }
    Seen last() const
    {
        std::lock_guard lock(mutex_);
        return seen_.empty() ? Seen{} : seen_.back();
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    static Seen classify(const guint8 *rgb, int stride)
    {
        auto pixel = [&](int x, int y) { return QColor(rgb[y * stride + 3 * x], rgb[y * stride + 3 * x + 1], rgb[y * stride + 3 * x + 2]); };
        auto near = [](const QColor &c, int r, int g, int b) {
            return std::abs(c.red() - r) < 50 && std::abs(c.green() - g) < 50 && std::abs(c.blue() - b) < 50;
        };
        const QColor middle = pixel(176, 144);
        // A plain picture is the same at the middle of every stripe.
        bool plain = true;
        for (int bit = 0; bit < kCountedBits; ++bit)
            plain = plain && near(pixel(352 * (2 * bit + 1) / (2 * kCountedBits), 144), middle.red(), middle.green(), middle.blue());
        if (plain && near(middle, 255, 0, 0))
            return {Seen::Kind::Red};
        if (plain && near(middle, 0, 255, 0))
            return {Seen::Kind::Green};
        int number = 0;
        for (int bit = 0; bit < kCountedBits; ++bit) {
            const QColor c = pixel(352 * (2 * bit + 1) / (2 * kCountedBits), 144);
            if (near(c, 255, 255, 255))
                number |= 1 << bit;
            else if (!near(c, 0, 0, 0))
                return {Seen::Kind::Other};
        }
        // Frame 0 of a counted clip is as black as black.
        return number == 0 ? Seen{Seen::Kind::Black} : Seen{Seen::Kind::Counted, number};
    }

    void take(GstAppSink *sink)
    {
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return;
        GstMapInfo map;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const Seen s = classify(map.data, 352 * 3);
            gst_buffer_unmap(buffer, &map);
            std::lock_guard lock(mutex_);
            seen_.push_back(s);
        }
        gst_sample_unref(sample);
    }

    GstElement *pipeline_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

// Reads the feed's sound as the stream output does; the loudest sample of each tenth of a second.
class SoundReceiver {
public:
    explicit SoundReceiver(const QString &feed)
    {
        const QByteArray line = "interaudiosrc channel=" + feed.toUtf8() +
                                " ! audio/x-raw,format=S16LE,rate=48000,channels=2 ! appsink name=out sync=false";
        pipeline_ = gst_parse_launch(line.constData(), nullptr);
        GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline_), "out");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = [](GstAppSink *sink, gpointer data) {
            static_cast<SoundReceiver *>(data)->take(sink);
            return GST_FLOW_OK;
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(out), &callbacks, this, nullptr);
        gst_object_unref(out);
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    }
    ~SoundReceiver()
    {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
    // The loudest sample since the last call, 0 to 1.
    double peak()
    {
        std::lock_guard lock(mutex_);
        const double p = peak_;
        peak_ = 0;
        return p;
    }

private:
    void take(GstAppSink *sink)
    {
        GstSample *sample = gst_app_sink_pull_sample(sink);
        GstMapInfo map;
        if (sample && gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ)) {
            const auto *samples = reinterpret_cast<const gint16 *>(map.data);
            int loudest = 0;
            for (std::size_t i = 0; i < map.size / 2; ++i)
                loudest = std::max(loudest, std::abs(int(samples[i])));
            gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
            std::lock_guard lock(mutex_);
            peak_ = std::max(peak_, loudest / 32768.0);
        }
        if (sample)
            gst_sample_unref(sample);
    }

    GstElement *pipeline_ = nullptr;
    std::mutex mutex_;
    double peak_ = 0;
};

class StreamFeedPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        counted = CountedClipFixture(CountedClip::Mpeg2Ps);
        red = ColourClipFixture(ColourClip::RedMpeg2);
        ASSERT_FALSE(counted.isEmpty());
        ASSERT_FALSE(red.isEmpty());
        feed = QStringLiteral("feed-test-%1").arg(++serial);
        receiver = std::make_unique<FeedReceiver>(feed);
    }

    // A player of a channel with a stream on a machine with one monitor and no card.
    std::unique_ptr<TDSVodPlayer> streamedPlayer()
    {
        auto player = std::make_unique<TDSVodPlayer>([] { return 1; });
        player->setStreamFeed(feed);
        EXPECT_TRUE(player->InitDevice());
        EXPECT_EQ(player->DriverOK(), 0);
        return player;
    }

    static inline int serial = 0;
    QString counted;
    QString red;
    QString feed;
    std::unique_ptr<FeedReceiver> receiver;
};

// The change at the end of a clip, as the engine makes it: the prepared clip
// follows the counted clip's last frame. The feed is handed every counted
// frame in order and the first red picture right after the last of them; the
// stream's reader sees them in that order with nothing else between.
TEST_F(StreamFeedPlay, ClipChangeHandsOverEveryFrameAndNothingBetween)
{
    FeedRecord record(feed);
    auto player = streamedPlayer();
    player->setFileName(counted);
    ASSERT_EQ(player->Open(), 0);
    player->Play();
    player->Prepare(red);
    ASSERT_EQ(WaitForState(*player, F_ENDED, 9000), F_ENDED);
    player->setFileName(red);
    ASSERT_EQ(player->Open(), 0);
    player->Play();
    Pump(800);
    player->Close();

    const int frames = 6 * kCountedRate;
    const std::vector<Seen> handed = record.seen();
    ASSERT_GT(handed.size(), std::size_t(frames)) << describe(handed);
    EXPECT_EQ(handed[0].kind, Seen::Kind::Black) << "frame 0";
    for (int n = 1; n < frames; ++n)
        ASSERT_EQ(handed[std::size_t(n)], (Seen{Seen::Kind::Counted, n})) << describe(handed);
    for (std::size_t n = std::size_t(frames); n < handed.size(); ++n)
        ASSERT_EQ(handed[n].kind, Seen::Kind::Red) << describe(handed);

    std::vector<Seen> runs = receiver->runs();
    // Before the first clip the feed is empty: black, like the counted clip's frame 0.
    while (!runs.empty() && runs.front().kind == Seen::Kind::Black)
        runs.erase(runs.begin());
    ASSERT_GE(runs.size(), 2u) << describe(runs);
    for (std::size_t n = 0; n + 2 < runs.size(); ++n) {
        ASSERT_EQ(runs[n].kind, Seen::Kind::Counted) << describe(runs);
        ASSERT_LT(runs[n].number, runs[n + 1].number) << describe(runs);
    }
    EXPECT_EQ(runs[runs.size() - 2], (Seen{Seen::Kind::Counted, frames - 1})) << describe(runs);
    EXPECT_EQ(runs.back().kind, Seen::Kind::Red) << describe(runs);
}

// A prepared clip with a set time cuts in by itself: the counted frames run
// on without a gap until the cut, the red clip's first picture is the first
// one handed over at or after the set time, and nothing else comes between.
TEST_F(StreamFeedPlay, TimedCutLandsOnItsSetTimeWithNothingBetween)
{
    FeedRecord record(feed);
    auto player = streamedPlayer();
    player->setFileName(counted);
    ASSERT_EQ(player->Open(), 0);
    player->Play();
    Pump(500);
    const qint64 setAt = QDateTime::currentMSecsSinceEpoch() + 1500;
    player->Prepare(red, setAt);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2500) {
        player->MediaState();
        Pump(50);
    }
    player->Close();

    const std::vector<Handed> handed = record.handed();
    std::size_t cut = 0;
    while (cut < handed.size() && handed[cut].seen.kind != Seen::Kind::Red)
        ++cut;
    ASSERT_LT(cut, handed.size()) << describe(record.seen());
    ASSERT_GT(cut, 10u);
    for (std::size_t n = 2; n < cut; ++n)
        ASSERT_EQ(handed[n].seen, (Seen{Seen::Kind::Counted, handed[n - 1].seen.number + 1})) << describe(record.seen());
    for (std::size_t n = cut; n < handed.size(); ++n)
        ASSERT_EQ(handed[n].seen.kind, Seen::Kind::Red) << describe(record.seen());
    EXPECT_GE(handed[cut].atMs, setAt - 5) << "not before its time";
    EXPECT_LT(handed[cut].atMs, setAt + 2 * 1000 / kCountedRate) << "within a frame or so of its time";
    EXPECT_LT(handed[cut - 1].atMs, setAt) << "the last counted frame was handed before the set time";
}

// Paused, the stream shows the last frame for as long as the pause lasts (the
// reader's own repeat gives up after a second); the stop picture and black
// then stay on the stream the same way.
TEST_F(StreamFeedPlay, PauseRepeatsTheLastFrameAndStillsStay)
{
    auto player = streamedPlayer();
    player->setFileName(counted);
    ASSERT_EQ(player->Open(), 0);
    player->Play();
    Pump(1000);
    player->Pause();
    Pump(300);
    const Seen paused = receiver->last();
    ASSERT_EQ(paused.kind, Seen::Kind::Counted);
    receiver->clear();
    Pump(2000);
    EXPECT_EQ(receiver->runs(), std::vector<Seen>{paused}) << describe(receiver->runs());
    EXPECT_GT(receiver->received(), 150u);

    QTemporaryDir dir;
    const QString stopPicture = dir.filePath(QStringLiteral("StopTV.bmp"));
    QImage green(640, 480, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(stopPicture));
    player->Close();
    player->ShowStill(stopPicture);
    Pump(300);
    receiver->clear();
    Pump(1800);
    EXPECT_EQ(receiver->runs(), std::vector<Seen>{{Seen::Kind::Green}}) << describe(receiver->runs());

    // No stop picture, or one that does not read: black.
    player->ShowStill(dir.filePath(QStringLiteral("missing.bmp")));
    Pump(300);
    receiver->clear();
    Pump(1800);
    EXPECT_EQ(receiver->runs(), std::vector<Seen>{{Seen::Kind::Black}}) << describe(receiver->runs());
}

// A stuck player's replacement feeds the same channel; what the stuck one
// still plays no longer reaches the stream, nor does its stop picture.
TEST_F(StreamFeedPlay, ReplacementPlayerTakesTheFeedOver)
{
    auto stuck = streamedPlayer();
    stuck->setFileName(counted);
    ASSERT_EQ(stuck->Open(), 0);
    stuck->Play();
    Pump(600);
    ASSERT_EQ(receiver->last().kind, Seen::Kind::Counted);

    auto fresh = streamedPlayer();
    fresh->setFileName(red);
    ASSERT_EQ(fresh->Open(), 0);
    fresh->Play();
    Pump(400);
    receiver->clear();
    Pump(1000);
    stuck->ShowStill(QString());
    Pump(400);
    EXPECT_EQ(stuck->MediaState(), F_PLAYING) << "the stuck player still plays";
    EXPECT_EQ(receiver->runs(), std::vector<Seen>{{Seen::Kind::Red}}) << describe(receiver->runs());
}

// The clip's sound reaches the stream at the operator's level: silent while
// muted or paused.
TEST_F(StreamFeedPlay, SoundFollowsTheOperatorsLevel)
{
    SoundReceiver sound(feed);
    auto player = streamedPlayer();
    player->setFileName(MediaFixture(Media::Mpeg1));
    ASSERT_EQ(player->Open(), 0);
    player->Play();
    Pump(800);
    sound.peak();
    Pump(500);
    EXPECT_GT(sound.peak(), 0.05) << "the tone (an eighth of full scale)";
    player->setMute(true);
    Pump(400);
    sound.peak();
    Pump(400);
    EXPECT_LT(sound.peak(), 0.01) << "muted";
    player->setMute(false);
    Pump(400);
    sound.peak();
    Pump(300);
    EXPECT_GT(sound.peak(), 0.05) << "the tone again";
    player->Pause();
    Pump(400);
    sound.peak();
    Pump(400);
    EXPECT_LT(sound.peak(), 0.01) << "paused";
}

TEST(StreamFeedDevice, OneMonitorAndNoStreamStillMeansNoOutput)
{
    TDSVodPlayer player([] { return 1; });
    player.setStreamFeed(QString());
    EXPECT_FALSE(player.InitDevice());
    EXPECT_EQ(player.DriverOK(), -1);
}

}  // namespace
