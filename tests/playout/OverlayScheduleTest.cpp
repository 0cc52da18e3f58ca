/*
 * Checks the overlay side of playout ticks: scheduled crawl text in time and count modes, pictures
 * sent to the capture card, entries with unreadable numbers, and the logo, clock and corner title
 * as the play state changes. Entries are written as text fields and loaded for today, and the fake
 * overlay and card record what the core sets.
 */
#include "PlayoutFixture.h"

#include <QImage>

class OverlaySchedule : public PlayoutFixture {
protected:
    // All fields are strings, as in the stored schedule, so tests can write values that do not
    // parse.
    static OsdEntry entry(const QString &time, const QString &mode, const QString &seconds, const QString &passes,
                          const QString &content, const QString &kind)
    {
        OsdEntry e;
        e.StartTime = time;
        e.Mode = mode;
        e.Seconds = seconds;
        e.Passes = passes;
        e.Content = content;
        e.Kind = kind;
        return e;
    }
    void playSomething()
    {
        // Marks channel 0 as playing so the crawl is shown.
        rec().PlayState = 2;
        player().state = F_PLAYING;
    }
};

TEST_F(OverlaySchedule, TimeModeTextRunsItsSecondsThenTheStandingTextIsGone)
{
    makeStation();
    writeOsd(0, {entry("10:00:00", kOsdTimeMode, "60", "0", QStringLiteral("快讯"), "0")});
    core->LoadTodayOsdSchedule(0);
    playSomething();
    tickAt(QTime(9, 59, 59));
    EXPECT_EQ(overlay.scrollText, rec().Content) << "the standing text";
    // The standing text runs with 1000 passes at one below the channel's speed.
    EXPECT_EQ(overlay.scrollPasses, 1000);
    EXPECT_EQ(overlay.scrollSpeed, rec().OsdSpeed - 1);

    tickAt(QTime(10, 0, 0));
    // The entry is taken at 10:00:00 and marked with [<], and its text reaches the overlay on the
    // following tick.
    tickAt(QTime(10, 0, 0, 100));
    EXPECT_EQ(overlay.scrollText, QStringLiteral("快讯"));
    EXPECT_TRUE(core->channel(0).osd[0].StartTime.startsWith("[<]"));

    tickAt(QTime(10, 0, 59));
    EXPECT_EQ(rec().OsdMode, 1);
    // Sixty seconds from 10:00:00 end at 10:01:00. The mode returns to 0 and VisibleText is turned
    // off, so the standing text is not restored.
    tickAt(QTime(10, 1, 0));
    EXPECT_EQ(rec().OsdMode, 0);
    EXPECT_FALSE(rec().VisibleText);
    tickAt(QTime(10, 1, 0, 100));
    EXPECT_EQ(overlay.scrollText, QString()) << "the standing text is no longer shown";
}

TEST_F(OverlaySchedule, CountModeTextEndsWhenTheCrawlReportsItsLastPass)
{
    makeStation();
    writeOsd(0, {entry("10:00:00", kOsdCountMode, "0", "3", QStringLiteral("三次"), "0")});
    core->LoadTodayOsdSchedule(0);
    playSomething();
    tickAt(QTime(10, 0, 0));
    tickAt(QTime(10, 0, 0, 100));
    EXPECT_EQ(overlay.scrollPasses, 3);
    overlay.scrolling = false;  // the library's crawl has run its passes
    // The count-mode entry ends on the first tick after the overlay stops scrolling, and the
    // standing text comes back.
    tickAt(QTime(10, 0, 30));
    EXPECT_EQ(rec().OsdMode, 0);
    tickAt(QTime(10, 0, 30, 100));
    EXPECT_EQ(overlay.scrollText, rec().Content);
}

TEST_F(OverlaySchedule, PicturesGoToTheCardOnlyWhenTheyAreBitmaps)
{
    makeStation();
    const QString bmp = root.filePath("media/a.BMP");
    const QString jpg = root.filePath("media/b.jpg");
    QDir().mkpath(root.filePath("media"));
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(bmp, "BMP"));
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(jpg, "JPG"));
    writeOsd(0, {entry("10:00:00", kOsdTimeMode, "5", "0", bmp, "1"), entry("10:00:10", kOsdTimeMode, "5", "0", jpg, "1")});
    core->LoadTodayOsdSchedule(0);
    rec().CrawlBaseY = 400;

    tickAt(QTime(10, 0, 0));
    // The picture is placed from the card's right and the crawl base: x = 630 − width 40 = 590,
    // and y = 400 − 40 − height 30 = 330. The uppercase .BMP extension is still accepted.
    EXPECT_EQ(cardOverlay.calls.back(), FakeCardOverlay::addCall(0, 630 - 40, 400 - 40 - 30, bmp));
    EXPECT_EQ(rec().OsdPictureMode, 3);

    cardOverlay.calls.clear();
    tickAt(QTime(10, 0, 10));
    ASSERT_EQ(cardOverlay.calls.size(), 2u) << "the earlier picture ends, and the new one only removes items";
    // At 10:00:10 the bitmap's five seconds are over and it is removed. The JPEG only clears items
    // and is never added.
    EXPECT_EQ(cardOverlay.calls[0].op, FakeCardOverlay::Op::DelImages);
    EXPECT_EQ(cardOverlay.calls[1].op, FakeCardOverlay::Op::DelImages);
    EXPECT_EQ(rec().OsdPictureMode, 3);
}

TEST_F(OverlaySchedule, HandEditedNumbersDropTheEntry)
{
    makeStation();
    writeOsd(0, {entry("10:00:00", kOsdTimeMode, "ten", "0", QStringLiteral("坏"), "0"),
                 entry("bad time", kOsdTimeMode, "5", "0", QStringLiteral("坏"), "0")});
    core->LoadTodayOsdSchedule(0);
    playSomething();
    tickAt(QTime(10, 0, 0));
    // Seconds "ten" and start time "bad time" do not parse, so no text starts, though the first
    // entry is still marked as taken.
    EXPECT_EQ(rec().OsdMode, 0);
    EXPECT_TRUE(core->channel(0).osd[0].StartTime.startsWith("[<]"));
}

TEST_F(OverlaySchedule, LogoClockAndCornerFollowThePlayState)
{
    makeStation();
    rec().ShowTimeMode = 0;
    rec().TimeShowing = true;
    rec().ClipOsd.clear();
    core->PlayClipFile(0, media("a.mpg"), QStringLiteral("CCTV新闻联播"), -1, 0);
    EXPECT_EQ(rec().PlayState, 2);
    tickAt(QTime(9, 59, 45));
    // The first tick moves a started clip from PlayState 2 to 1 and shows the logo, the clock and
    // the corner title.
    EXPECT_EQ(rec().PlayState, 1);
    EXPECT_EQ(overlay.logoFile, rec().OsdLogoImage);
    EXPECT_FALSE(overlay.fullScreen);
    EXPECT_EQ(overlay.timeText, QStringLiteral("09:59:45"));
    EXPECT_EQ(overlay.cornerText, QStringLiteral("CCTV新闻联播"));
    EXPECT_EQ(overlay.cornerSize, 18);

    rec().PlayState = 0;
    tickAt(QTime(9, 59, 46));
    // A PlayState of 0 closes the player on the next tick. The logo is swapped for StopTVFile, and
    // the clock and corner are cleared.
    EXPECT_EQ(rec().PlayState, -1);
    EXPECT_EQ(player().state, F_CLOSED);
    EXPECT_EQ(overlay.timeText, QString());
    EXPECT_EQ(overlay.cornerText, QString());
    EXPECT_EQ(overlay.logoFile, rec().StopTVFile);
}
