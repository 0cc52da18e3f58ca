#include "PlayoutFixture.h"

#include "data/RelaySource.h"
#include "playout/AsRunLog.h"

#include <QFile>

namespace {

enum { Timed = 0, Sequence = 2, Relay = 7 };

const QString kSource = QStringLiteral("udp://127.0.0.1:5004");

}  // namespace

// A channel on its automatic schedule whose day holds relay rows; the fake
// player reports the live source as the test sets it.
class TimedRelay : public PlayoutFixture {
protected:
    void start(const ProgramSchedule &rows, bool withFiller = true)
    {
        makeStation();
        if (withFiller) {
            addManual(0, 1, "filler-a");
            addManual(0, 2, "filler-b");
            core->LoadManualList(0);
        }
        writeProgram(0, rows);
        core->LoadTodaySchedule(0);
        rec().AutoSchedule = true;
        rec().ScheduleActive = true;
    }
    QList<QStringList> log() { return ReadAsRunRows(AsRunFileName(station, 0, clock.now().date())); }
    // The last as-run line for a file (column 3), or none.
    QStringList lineFor(const QString &file)
    {
        const QList<QStringList> rows = log();
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            if (it->value(3) == file)
                return *it;
        }
        return {};
    }
};

TEST_F(TimedRelay, DueLikeATimedStartAndOnAirForItsLength)
{
    struct Case {
        QTime tick;
        bool plays;
    };
    for (const Case c : {Case{QTime(9, 59, 59), false}, Case{QTime(10, 0, 0), true}, Case{QTime(10, 0, 3), true},
                         Case{QTime(10, 0, 4), false}}) {
        players.clear();
        start({row("news relay", Relay, "10:00:00", "00:05:00", kSource),
               row("after", Sequence, "", "00:01:00", media("after.mpg"))});
        tickAt(c.tick);
        EXPECT_EQ(player().opened, c.plays ? QStringList{kSource} : QStringList{}) << c.tick.toString().toStdString();
        if (!c.plays)
            continue;
        EXPECT_EQ(rec().CurrentEntry, 0);
        EXPECT_TRUE(rec().ScheduleStarted);
        tickAt(QTime(10, 4, 59));
        EXPECT_EQ(player().opened.size(), 1) << "a live source never ends by itself; the start point fired once";
        tickAt(QTime(10, 5, 0));
        EXPECT_EQ(player().lastOpened(), media("after.mpg")) << "after its length the block goes on";
        EXPECT_EQ(rec().CurrentEntry, 1);
        const QStringList line = lineFor(kSource);
        ASSERT_EQ(line.size(), 8);
        EXPECT_EQ(line[0], "2013-05-07 " + c.tick.toString("HH:mm:ss") + ".000");
        EXPECT_EQ(line[1], QStringLiteral("2013-05-07 10:05:00.000"));
        EXPECT_EQ(line[2], QStringLiteral("news relay"));
        EXPECT_EQ(line[6], QStringLiteral("10:00:00"));
        EXPECT_EQ(line[7], QStringLiteral("played out"));
    }
}

TEST_F(TimedRelay, CutsInOnAClipAndTheFillerTakesTheGapAfterIt)
{
    start({row("clip", Timed, "09:00:00", "02:00:00", media("clip.mpg")),
           row("relay", Relay, "10:00:00", "00:10:00", kSource)});
    tickAt(QTime(9, 0, 0));
    ASSERT_EQ(player().lastOpened(), media("clip.mpg"));
    tickAt(QTime(10, 0, 0));
    EXPECT_EQ(player().lastOpened(), kSource);
    EXPECT_EQ(lineFor(media("clip.mpg")).value(7), QStringLiteral("cut by timed entry"));
    tickAt(QTime(10, 10, 0));
    EXPECT_EQ(player().lastOpened(), media("filler-a.mpg")) << "nothing follows: the manual playlist fills";
    EXPECT_EQ(rec().CurrentEntry, -1);
    EXPECT_FALSE(rec().ScheduleStarted);
}

TEST_F(TimedRelay, ConsecutiveRelaysFollowWithoutTheFillerBetween)
{
    const QString second = QStringLiteral("srt://127.0.0.1:7001?mode=caller");
    start({row("first", Relay, "10:00:00", "00:05:00", kSource), row("second", Relay, "10:05:00", "00:05:00", second)});
    tickAt(QTime(10, 0, 0));
    tickAt(QTime(10, 4, 55));
    EXPECT_EQ(player().prepared.value(player().prepared.size() - 1), second);
    EXPECT_EQ(player().preparedAt.last(), QDateTime(clock.now().date(), QTime(10, 5, 0)));
    tickAt(QTime(10, 5, 0));
    EXPECT_EQ(player().opened, QStringList({kSource, second}));
    EXPECT_EQ(rec().CurrentEntry, 1);
    EXPECT_EQ(lineFor(kSource).value(7), QStringLiteral("played out"));
    tickAt(QTime(10, 10, 0));
    EXPECT_EQ(player().lastOpened(), media("filler-a.mpg"));
}

TEST_F(TimedRelay, PreparedSomeSecondsBeforeItsTimeNotLongBefore)
{
    start({row("clip", Timed, "09:00:00", "02:00:00", media("clip.mpg")),
           row("relay", Relay, "10:00:00", "00:10:00", kSource)});
    tickAt(QTime(9, 0, 0));
    tickAt(QTime(9, 59, 40));
    EXPECT_FALSE(player().prepared.contains(kSource)) << "a live source is not held open minutes ahead";
    tickAt(QTime(9, 59, 52));
    ASSERT_EQ(player().prepared.value(player().prepared.size() - 1), kSource);
    EXPECT_EQ(player().preparedAt.last(), QDateTime(clock.now().date(), QTime(10, 0, 0)));
    tickAt(QTime(10, 0, 0));
    ASSERT_EQ(player().lastOpened(), kSource);
    tickAt(QTime(10, 0, 1));
    EXPECT_EQ(player().prepared.last(), media("filler-a.mpg")) << "on air, the filler waits for a failure";
}

TEST_F(TimedRelay, LostSourceGivesTheFillerAndTheRelayComesBackWhileItsTimeLasts)
{
    start({row("relay", Relay, "10:00:00", "00:10:00", kSource),
           row("after", Sequence, "", "00:01:00", media("after.mpg"))});
    tickAt(QTime(10, 0, 0));
    tickAt(QTime(10, 0, 1));
    player().onAirFeed = LiveFeed::NoData;
    tickAt(QTime(10, 2, 0));
    EXPECT_EQ(player().lastOpened(), media("filler-a.mpg")) << "the filler in the same tick";
    EXPECT_EQ(lineFor(kSource).value(1), QStringLiteral("2013-05-07 10:02:00.000"));
    EXPECT_EQ(lineFor(kSource).value(7), QStringLiteral("relay source lost"));
    EXPECT_TRUE(core->channel(0).relayNotice.contains(kSource)) << core->channel(0).relayNotice.toStdString();
    EXPECT_EQ(rec().CurrentEntry, 0) << "the relay's time goes on";

    tickAt(QTime(10, 2, 1));
    EXPECT_EQ(player().prepared.last(), kSource) << "the source is tried again";
    player().state = F_ENDED;
    tickAt(QTime(10, 2, 30));
    EXPECT_EQ(player().lastOpened(), media("filler-b.mpg")) << "the filler loops; the block's next row waits";

    player().preparedFeed = LiveFeed::Receiving;
    tickAt(QTime(10, 3, 0));
    EXPECT_EQ(player().lastOpened(), kSource);
    EXPECT_EQ(lineFor(media("filler-b.mpg")).value(7), QStringLiteral("cut by timed entry"));
    EXPECT_TRUE(core->channel(0).relayNotice.isEmpty());

    player().preparedFeed = LiveFeed::NotLive;
    tickAt(QTime(10, 10, 0));
    EXPECT_EQ(player().lastOpened(), media("after.mpg"));
    const QList<QStringList> rows = log();
    EXPECT_EQ(rows.value(rows.size() - 1).value(7), QStringLiteral("played out")) << "the relay's second part";
}

TEST_F(TimedRelay, SourceThatNeverComesShowsTheStopPictureWithoutAPlaylist)
{
    start({row("relay", Relay, "10:00:00", "00:10:00", kSource)}, false);
    player().feedOnOpen = LiveFeed::NoData;
    tickAt(QTime(10, 0, 0));
    EXPECT_EQ(rec().PlayState, 0) << "the stop picture";
    EXPECT_GE(player().closes, 1);
    EXPECT_EQ(lineFor(kSource).value(7), QStringLiteral("relay source sent nothing"));
    tickAt(QTime(10, 0, 1));
    EXPECT_EQ(player().prepared.last(), kSource);
    player().preparedFeed = LiveFeed::Receiving;
    player().feedOnOpen = LiveFeed::Receiving;
    tickAt(QTime(10, 0, 5));
    EXPECT_EQ(player().opened, QStringList({kSource, kSource}));
    EXPECT_EQ(player().state, F_PLAYING);

    player().onAirFeed = LiveFeed::NoData;
    player().preparedFeed = LiveFeed::NoData;
    tickAt(QTime(10, 5, 0));
    tickAt(QTime(10, 10, 0));
    EXPECT_EQ(rec().CurrentEntry, -1) << "the relay's time is over; nothing else to play";
    EXPECT_EQ(player().opened.size(), 2);
}

TEST_F(TimedRelay, UnsupportedSourceIsShownNotPlayedAndThePageSaysWhy)
{
    for (const QString &bad : {QStringLiteral("udp://127.0.0.1"), QStringLiteral("rtmp://example.invalid/live"),
                               QStringLiteral("srt://127.0.0.1:7001?mode=rendezvous"), QStringLiteral("udp://x y:5")}) {
        players.clear();
        start({row("clip", Timed, "09:00:00", "02:00:00", media("clip.mpg")), row("relay", Relay, "10:00:00", "00:10:00", bad)});
        EXPECT_FALSE(core->channel(0).relayScheduleProblem.isEmpty()) << bad.toStdString();
        tickAt(QTime(9, 0, 0));
        tickAt(QTime(10, 0, 0));
        EXPECT_EQ(player().opened, QStringList{media("clip.mpg")}) << "the clip on air plays on";
        EXPECT_FALSE(core->channel(0).relayNotice.isEmpty());
        EXPECT_EQ(lineFor(bad).value(7), QStringLiteral("relay source not supported")) << bad.toStdString();
    }
}

TEST_F(TimedRelay, CredentialsNeverReachTheLogOrThePage)
{
    const QString secret = QStringLiteral("rtsp://anchor:s3cret@127.0.0.1:8554/news");
    const QString shown = RelaySourceForDisplay(secret);
    start({row("relay", Relay, "10:00:00", "00:10:00", secret)});
    tickAt(QTime(10, 0, 0));
    EXPECT_EQ(player().lastOpened(), secret) << "the player needs them";
    EXPECT_FALSE(core->channel(0).lastFileShown.contains("s3cret"));
    player().onAirFeed = LiveFeed::NoData;
    tickAt(QTime(10, 1, 0));
    EXPECT_FALSE(core->channel(0).relayNotice.contains("s3cret"));
    QFile file(AsRunFileName(station, 0, clock.now().date()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_TRUE(bytes.contains(shown.toUtf8()));
}

TEST_F(TimedRelay, SwitchingOnMidRelayJoinsItAndSwitchingOffLeavesIt)
{
    start({row("relay", Relay, "10:00:00", "00:10:00", kSource)});
    rec().ScheduleActive = false;
    tickAt(QTime(10, 4, 0));
    EXPECT_EQ(player().lastOpened(), kSource);
    EXPECT_EQ(rec().CurrentEntry, 0);
    core->SwitchEngine(0, false);
    tickAt(QTime(10, 4, 1));
    EXPECT_FALSE(core->channel(0).relay.has_value());
    EXPECT_EQ(player().lastOpened(), media("filler-a.mpg"));
}
