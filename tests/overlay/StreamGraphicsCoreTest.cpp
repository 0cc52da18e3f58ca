/*
 * Runs the playout core from PlayoutFixture with StationGraphics' tees in place of its overlay
 * services. It paints channel 0's 720x576 stream after each step and checks which pixels are lit.
 * makeCore must run first. The test then sets the channel record's fields, loads the OSD schedule
 * and drives the core with tickAt at chosen clock times. The frames show the stop picture while
 * stopped, the logo while playing, and a scheduled picture only for its seconds.
 */
#include "StreamFrames.h"

#include "overlay/StationGraphics.h"
#include "player/StreamPainter.h"
#include "playout/PlayoutFixture.h"

namespace {

// The playout core on a fake clock and fake players, calling the overlay
// libraries through the tees, and channel 0's stream painted from them.
class CoreGraphics : public PlayoutFixture {
protected:
    const QSize stream{720, 576};
    std::unique_ptr<StationGraphics> graphics;
    std::shared_ptr<StreamPainter> painter;
    std::int64_t frameIndex = 0;

    void makeCore()
    {
        makeStation();
        graphics = std::make_unique<StationGraphics>(
            &overlay, &cardOverlay, StationGraphics::Options{QSize(1920, 1080), QSize(720, 576), {}});
        PlayoutCore::Services services = coreServices();
        services.overlay = graphics->overlayLibrary();
        services.cardOverlay = graphics->cardOverlay();
        std::vector<ChannelPlayer *> raw;
        for (const auto &p : players)
            raw.push_back(p.get());
        core = std::make_unique<PlayoutCore>(services, raw);
        station.playout = core.get();
        painter = graphics->StreamGraphicsFor(0);
    }

    QImage frame()
    {
        QImage f = BlackFrame(stream);
        // Each frame takes the next index, so successive paints advance through time.
        painter->paint(f, frameIndex++, 25, 1);
        return f;
    }

    static OsdEntry pictureEntry(const QString &time, const QString &seconds, const QString &file)
    {
        OsdEntry e;
        e.StartTime = time;
        e.Mode = kOsdTimeMode;
        e.Seconds = seconds;
        e.Passes = QStringLiteral("0");
        e.Content = file;
        e.Kind = QStringLiteral("1");
        return e;
    }
};

TEST_F(CoreGraphics, StopPictureLogoAndScheduledPictureReachTheStreamAsTheCoreCallsThem)
{
    makeCore();
    QDir().mkpath(root.filePath("media"));
    const QString stop = WritePicture(root.filePath("media/stop.bmp"), QSize(64, 36), Qt::blue, Qt::green);
    const QString logo = WritePicture(root.filePath("media/logo.bmp"), QSize(30, 30), Qt::red, Qt::green);
    const QString picture = WritePicture(root.filePath("media/ad.bmp"), QSize(40, 30), Qt::yellow);
    rec().StopTVFile = stop;
    rec().OsdLogoImage = logo;
    rec().OsdLogoX = 1700;
    rec().OsdLogoY = 40;
    rec().VisibleText = false;
    rec().TimeShowing = false;
    rec().CrawlBaseY = 400;
    // The picture is due at 10:00:10 for 5 s, so it must be gone by 10:00:15.
    writeOsd(0, {pictureEntry("10:00:10", "5", picture)});
    core->LoadTodayOsdSchedule(0);

    core->StartOverlays(1, 2);
    QImage f = frame();
    // The 64x36 stop picture is stretched over 720x576: its blue top half covers the rows up to
    // 288, and its green half is keyed out and stays black.
    EXPECT_TRUE(AllOf(f, QRect(0, 0, 720, 260), Qt::blue)) << "the stop picture over the whole output";
    EXPECT_TRUE(AllOf(f, QRect(0, 320, 720, 256), Qt::black)) << "its key colour left out";

    rec().PlayState = 2;
    player().state = F_PLAYING;
    // Playing at the tick puts up the logo.
    tickAt(QTime(10, 0, 0));
    EXPECT_EQ(overlay.logoFile, logo);
    f = frame();
    // (1700, 40, 120, 120) on 1920 x 1080, its lower half left out.
    EXPECT_TRUE(AllOf(f, QRect(639, 22, 43, 26), Qt::red));
    EXPECT_TRUE(QRect(637, 20, 47, 38).contains(LitArea(f))) << "and nothing else";

    tickAt(QTime(10, 0, 10));
    // With CrawlBaseY 400, the picture goes to (590, 330) at its own 40x30 size.
    EXPECT_EQ(cardOverlay.calls.back(), FakeCardOverlay::addCall(0, 630 - 40, 400 - 40 - 30, picture));
    f = frame();
    EXPECT_TRUE(AllOf(f, QRect(590, 330, 40, 30), Qt::yellow)) << "the card's place on a picture of the card's size";
    // The search starts at row 100 to leave out the logo, which ends by about row 58.
    EXPECT_EQ(LitArea(f, QRect(0, 100, 720, 476)), QRect(590, 330, 40, 30));

    tickAt(QTime(10, 0, 15));
    EXPECT_TRUE(LitArea(frame(), QRect(0, 100, 720, 476)).isEmpty()) << "its time is up";

    rec().PlayState = 0;
    // Back at PlayState 0, the next tick shows the stop picture again.
    tickAt(QTime(10, 0, 20));
    EXPECT_TRUE(AllOf(frame(), QRect(0, 0, 720, 260), Qt::blue)) << "stopped: the stop picture again";
}

}  // namespace
