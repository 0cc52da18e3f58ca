/*
 * Tests StationClock::tick against a two-channel Station whose system folder is a temporary
 * folder. A counting power-off starter and a sink that records the commands told to channels stand
 * in for the rest of the station. Each test builds a clock for a start day and ticks it at chosen
 * times. It then checks the returned ClockTickView, the changes made to the channel records and
 * the commands sent.
 */
#include "playout/PowerOff.h"
#include "playout/StationClock.h"
#include "support/RecordingChannelCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CountingPowerOff final : public PowerOffStarter {
public:
    int starts = 0;
    void start() override { ++starts; }
};

class StationClockTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    Station station;
    CountingPowerOff powerOff;
    RecordingChannelCommands channels;
    std::vector<ClockPlayerView> players;

    void SetUp() override
    {
        // The system folder ends with a slash, as the other station paths expect it to.
        station.paths.systemDir = root.path() + "/";
        station.channelCount = 2;
        station.channels.resize(2);
        station.playout = &channels;
        // Both players report a working driver, a length of 125000 ms and a position of 61500 ms.
        // These show as "00:02:05" and "00:01:01", so the half second is dropped.
        players.assign(2, ClockPlayerView{1, 125000, 61500});
    }

    // The active channel defaults to 0, and the position bar defaults to not being dragged.
    ClockTickView tick(StationClock &clock, const QDateTime &now, int active = 0, bool dragging = false)
    {
        return clock.tick(now, false, active, dragging, [this](int k) { return players[std::size_t(k)]; });
    }
};

}  // namespace

TEST_F(StationClockTest, MidnightReloadsBothSchedulesAndTodaysPowerOff)
{
    QFile config(station.paths.configFile());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The INI content uses CRLF line ends. The Week3 keys set shutdown for the weekday of the new
    // day.
    config.write("[ShutDownFlag]\r\nWeek3=1\r\n[ShutDownTime]\r\nWeek3=22:00:00\r\n");  // Wednesday
    config.close();

    StationClock clock(station, powerOff, QDate(2013, 5, 7));
    // A tick late on the start day changes nothing and sends no command.
    ClockTickView view = tick(clock, QDateTime(QDate(2013, 5, 7), QTime(23, 59, 59)));
    EXPECT_FALSE(view.dateChanged);
    EXPECT_TRUE(channels.told.empty());

    // The first tick on the next day reloads the schedule and the overlay schedule of both
    // channels. It also reads that day's shutdown time from the config file.
    view = tick(clock, QDateTime(QDate(2013, 5, 8), QTime(0, 0, 0)));
    EXPECT_TRUE(view.dateChanged);
    EXPECT_EQ(view.autoPageCaption, QStringLiteral("自动播放[2013-05-08]"));
    using Told = RecordingChannelCommands::Told;
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(channels.wasTold(Told::ScheduleSaved, k));
        EXPECT_TRUE(channels.wasTold(Told::OverlayScheduleSaved, k));
    }
    EXPECT_EQ(view.closeTimeText, QStringLiteral("关机时间：22:00:00"));
    EXPECT_EQ(view.clockHint, QStringLiteral("2013-05-08"));

    channels.told.clear();
    // A later tick on the same day must not reload again.
    EXPECT_FALSE(tick(clock, QDateTime(QDate(2013, 5, 8), QTime(0, 0, 1))).dateChanged);
    EXPECT_FALSE(channels.wasTold(Told::ScheduleSaved, 0));
}

TEST_F(StationClockTest, PowerOffStartsOnceAtThePlannedSecond)
{
    station.params.ShutDownToday = true;
    station.params.ShutDownTime = QStringLiteral("23:59:59");
    StationClock clock(station, powerOff, QDate(2013, 5, 7));
    const QDate day(2013, 5, 7);
    // 23:59:58.900 is still before the planned second, and two ticks within 23:59:59 start the
    // power-off only once.
    tick(clock, QDateTime(day, QTime(23, 59, 58, 900)));
    EXPECT_EQ(powerOff.starts, 0);
    tick(clock, QDateTime(day, QTime(23, 59, 59, 100)));
    tick(clock, QDateTime(day, QTime(23, 59, 59, 950)));
    EXPECT_EQ(powerOff.starts, 1);
}

TEST_F(StationClockTest, TimedStopTouchesPlayingChannelsInsideItsWindow)
{
    for (TPlayerProperty &c : station.channels) {
        c.TimeStopTV = true;
        c.StopTVTime = QStringLiteral("18:00:00");
    }
    // Channel 0 is playing and channel 1 is stopped, which shows that the timed stop only changes
    // playing channels.
    station.channels[0].PlayState = 1;
    station.channels[1].PlayState = -1;
    StationClock clock(station, powerOff, QDate(2013, 5, 7));
    const QDate day(2013, 5, 7);

    tick(clock, QDateTime(day, QTime(17, 59, 59)));
    EXPECT_EQ(station.channels[0].PlayState, 1);
    tick(clock, QDateTime(day, QTime(18, 0, 0)));
    EXPECT_EQ(station.channels[0].PlayState, 0);
    EXPECT_EQ(station.channels[1].PlayState, -1) << "a stopped channel is not touched";

    // A channel restarted at 18:00:02 is stopped again, but one restarted at 18:00:04 is left
    // alone. The stop window therefore covers at least two seconds and has closed by the fourth.
    station.channels[0].PlayState = 2;  // started by hand inside the window
    tick(clock, QDateTime(day, QTime(18, 0, 2)));
    EXPECT_EQ(station.channels[0].PlayState, 0);
    station.channels[0].PlayState = 2;
    tick(clock, QDateTime(day, QTime(18, 0, 4)));
    EXPECT_EQ(station.channels[0].PlayState, 2);
}

TEST_F(StationClockTest, ActiveChannelPanelsAndChannelsWithoutOutput)
{
    station.channels[1].AutoSchedule = true;
    station.channels[1].TimeStopTV = true;
    station.channels[1].StopTVTime = QStringLiteral("10:00:00");
    station.channels[1].PlayState = 1;
    station.channels[1].ShowTimeMode = 0;
    // Channel 1's player reports a driver value of -1. Channel 1 has a timed stop due at 10:00:00.
    players[1].driverOk = -1;
    StationClock clock(station, powerOff, QDate(2013, 5, 7));

    ClockTickView view = tick(clock, QDateTime(QDate(2013, 5, 7), QTime(9, 59, 59)), 0, false);
    EXPECT_EQ(view.modePanels, QStringList({"手动", "自动"}));
    EXPECT_TRUE(view.activeChannelShown);
    EXPECT_EQ(view.lengthText, QStringLiteral("00:02:05"));
    EXPECT_EQ(view.playedText, QStringLiteral("00:01:01"));
    EXPECT_TRUE(view.movePositionBar);
    EXPECT_EQ(view.positionMs, 61500);
    EXPECT_TRUE(station.channels[0].TimeShowing);
    EXPECT_FALSE(station.channels[1].TimeShowing) << "a channel without output gets only its mode panel";

    // Channel 1 is active now and is not shown as the active channel. Its PlayState stays 1 after
    // its stop time has passed.
    view = tick(clock, QDateTime(QDate(2013, 5, 7), QTime(10, 0, 1)), 1, true);
    EXPECT_FALSE(view.activeChannelShown);
    EXPECT_EQ(station.channels[1].PlayState, 1);
    // While the bar is dragged, the clock does not move it.
    view = tick(clock, QDateTime(QDate(2013, 5, 7), QTime(10, 0, 2)), 0, true);
    EXPECT_FALSE(view.movePositionBar) << "a dragged position bar is left alone";
}
