/*
 * Tests the as-run log, which records each clip after it leaves the air. AsRunLine formats one CSV
 * record, and AppendAsRun adds records to a file per channel and day, ending a torn last line
 * first. The AsRunDay fixture drives the playout core through ticks, clip ends and operator
 * actions, then checks which rows appear and with which ending. A last test checks that logs found
 * in schedule folders move into the AsRun folder, merging with any log already there for the same
 * day.
 */
#include "PlayoutFixture.h"

#include "playout/AsRunLog.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Entry kinds passed to row(): Timed entries carry a set time, Sequence entries leave it empty.
enum { Timed = 0, Sequence = 2 };

}  // namespace

TEST(AsRunLine, QuotesFieldsThatHoldSeparatorsAndKeepsChineseText)
{
    AsRunEntry entry;
    entry.firstFrame = QDateTime(QDate(2013, 5, 7), QTime(8, 0, 0, 40));
    entry.lastFrame = QDateTime(QDate(2013, 5, 7), QTime(8, 0, 30));
    entry.name = QStringLiteral("新闻, \"早间\"");
    entry.file = QStringLiteral("/media/news.mpg");
    entry.source = AsRunSource::Schedule;
    entry.row = 3;
    entry.setTime = QStringLiteral("08:00:00");
    entry.ending = AsRunEnding::CutByTimedEntry;
    // Eight comma-separated fields ending in CRLF, with 40 ms written as .040. The name is wrapped
    // in quotes because it holds a comma, each inner quote is doubled, and the Chinese text passes
    // through as UTF-8.
    EXPECT_EQ(QString::fromUtf8(AsRunLine(entry)),
              QStringLiteral("2013-05-07 08:00:00.040,2013-05-07 08:00:30.000,\"新闻, \"\"早间\"\"\",/media/news.mpg,"
                             "schedule,3,08:00:00,cut by timed entry\r\n"));
}

TEST(AppendAsRun, NewFileGetsTheHeaderAndALineTornByACrashIsEnded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("AsRun/0/2013-05-07.asrun.csv");
    AsRunEntry entry;
    entry.firstFrame = entry.lastFrame = QDateTime(QDate(2013, 5, 7), QTime(8, 0));
    entry.name = QStringLiteral("a");
    // The first append creates the missing AsRun/0 folders and writes the header before the entry.
    ASSERT_TRUE(AppendAsRun(path, entry));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("2013-05-07 08:01:00.000,2013-05");  // the write a crash cut short
    }
    entry.name = QStringLiteral("b");
    // The second append must first end the torn line. The file then holds the header, a, the torn
    // fragment and b: four rows, with b's row still complete at eight fields.
    ASSERT_TRUE(AppendAsRun(path, entry));
    const QList<QStringList> rows = ReadAsRunRows(path);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].first(), QStringLiteral("First frame"));
    EXPECT_EQ(rows[1][2], QStringLiteral("a"));
    EXPECT_EQ(rows[3][2], QStringLiteral("b")) << "the new line does not run on from the torn one";
    EXPECT_EQ(rows[3].size(), 8);

    EXPECT_FALSE(AppendAsRun(dir.filePath("AsRun/0/2013-05-07.asrun.csv/x.csv"), entry)) << "a path that cannot be a file";
}

class AsRunDay : public PlayoutFixture {
protected:
    // Reads today's log of channel 0, the only channel these day tests play.
    QList<QStringList> log() { return ReadAsRunRows(AsRunFileName(station, 0, clock.now().date())); }
};

// One morning: the playlist fills, a timed block cuts it, one of its files is
// gone, the block plays out, the filler returns and the daily stop ends it.
TEST_F(AsRunDay, EveryClipOnAirIsLoggedWithItsEndingWhenItEnds)
{
    makeStation();
    addManual(0, 1, "filler");
    core->LoadManualList(0);
    writeProgram(0, {row("news", Timed, "08:00:00", "00:01:00", media("news.mpg")),
                     row("gone", Sequence, "", "00:01:00", root.filePath("nowhere/gone.mpg")),
                     row("weather", Sequence, "", "00:01:00", media("weather.mpg"))});
    core->LoadTodaySchedule(0);

    // Before the schedule runs, the filler from the manual list goes on air at 07:59, once it is
    // selected.
    tickAt(QTime(7, 59, 0));
    core->PlaySelectedEntry(0);  // nothing selected: nothing plays
    core->channel(0).manual.select(0);
    core->PlaySelectedEntry(0);
    EXPECT_TRUE(log().isEmpty()) << "a clip is logged when it ends, not before";

    // News runs from the 08:00:01 tick to the 08:01:01 one. At that tick gone fails to open and is
    // logged with equal first and last frames. Weather starts on the tick 100 ms later and ends at
    // 08:02:01.200, when the filler returns.
    core->SwitchEngine(0, true);
    rec().ScheduleActive = true;
    tickAt(QTime(8, 0, 1));
    endClip();
    tickAt(QTime(8, 1, 1));
    tickAt(QTime(8, 1, 1, 100));
    endClip();
    tickAt(QTime(8, 2, 1, 200));
    // A daily stop at 08:30, with the tick just after it, ends the filler as stopped at daily
    // stop.
    rec().TimeStopTV = true;
    rec().StopTVTime = QStringLiteral("08:30:00");
    rec().PlayState = 0;
    tickAt(QTime(8, 30, 0, 500));

    const QList<QStringList> rows = log();
    // A header plus five entries. Column 5 is the entry's row in its list, and column 6 the set
    // time, which is filled only for the timed entry.
    ASSERT_EQ(rows.size(), 6);
    const QStringList expected[] = {
        {"2013-05-07 07:59:00.000", "2013-05-07 08:00:01.000", "filler", media("filler.mpg"), "playlist", "0", "", "cut by timed entry"},
        {"2013-05-07 08:00:01.000", "2013-05-07 08:01:01.000", "news", media("news.mpg"), "schedule", "0", "08:00:00", "played out"},
        {"2013-05-07 08:01:01.000", "2013-05-07 08:01:01.000", "gone", root.filePath("nowhere/gone.mpg"), "schedule", "1", "", "failed to open"},
        {"2013-05-07 08:01:01.100", "2013-05-07 08:02:01.200", "weather", media("weather.mpg"), "schedule", "2", "", "played out"},
        {"2013-05-07 08:02:01.200", "2013-05-07 08:30:00.500", "filler", media("filler.mpg"), "playlist", "0", "", "stopped at daily stop"},
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[i + 1], expected[i]) << "row " << i;
}

TEST_F(AsRunDay, FailedOpenLeavesTheClipOnAirAndClosingTheProgramEndsIt)
{
    makeStation();
    writeProgram(0, {row("a", Timed, "10:00:00", "00:01:00", media("a.mpg")),
                     row("bad", Timed, "10:00:30", "00:01:00", media("bad.mpg"))});
    core->LoadTodaySchedule(0);
    rec().AutoSchedule = true;
    rec().ScheduleActive = true;
    // The fake player is made to fail on bad.mpg, so at 10:00:30 bad is logged as failed to open
    // while a stays on air.
    player().failing << media("bad.mpg");
    tickAt(QTime(10, 0, 0));
    tickAt(QTime(10, 0, 30));
    ASSERT_EQ(log().size(), 2);
    EXPECT_EQ(log()[1][7], QStringLiteral("failed to open"));
    // While a block is running, Transport(0, 2) is refused with a warning, so a is still on air
    // afterwards.
    core->Transport(0, 2);
    EXPECT_EQ(view.warnings.size(), 1) << "a started block is not stopped from the transport";
    // EndAsRun closes the clip still on air as stopped by operator.
    core->EndAsRun();
    ASSERT_EQ(log().size(), 3);
    EXPECT_EQ(log()[2][2], QStringLiteral("a"));
    EXPECT_EQ(log()[2][7], QStringLiteral("stopped by operator"));
    core->EndAsRun();
    EXPECT_EQ(log().size(), 3) << "a clip is logged once";
}

// The logs keep a folder of their own, out of the schedule folders that
// copies of schedules replace; logs an earlier version kept beside the
// schedules move there at start, and a day logged in both places keeps both.
TEST_F(AsRunDay, LogsLiveOutsideTheScheduleFoldersAndOldOnesMoveThereAtStart)
{
    // Two channels, so both schedule folders can hold old logs.
    makeStation(2);
    const QDate day = clock.now().date();
    const QString scheduleFolder0 = QFileInfo(ScheduleFileName(station, 0, 0, 0, true, ".lst", day)).path() + "/";
    const QString scheduleFolder1 = QFileInfo(ScheduleFileName(station, 1, 0, 0, true, ".lst", day)).path() + "/";
    // Logs live under programDir in AsRun/<channel>/, apart from the schedule folder.
    EXPECT_EQ(AsRunFileName(station, 1, day), station.paths.programDir + "AsRun/1/2013-05-07.asrun.csv");
    EXPECT_NE(QFileInfo(AsRunFileName(station, 0, day)).path() + "/", scheduleFolder0);

    AsRunEntry entry;
    entry.firstFrame = entry.lastFrame = QDateTime(day, QTime(8, 0));
    entry.name = "old 0";
    // Channel 0's schedule folder holds a log of the previous day. Channel 1's holds one of today,
    // and channel 1 also already has a log of today in the new place.
    ASSERT_TRUE(AppendAsRun(scheduleFolder0 + "2013-05-06.asrun.csv", entry));
    entry.name = "old 1";
    ASSERT_TRUE(AppendAsRun(scheduleFolder1 + "2013-05-07.asrun.csv", entry));
    entry.name = "new 1";
    ASSERT_TRUE(AppendAsRun(AsRunFileName(station, 1, day), entry));
    writeProgram(0, {row("news", Timed, "08:00:00", "00:01:00", media("news.mpg"))});
    const QString schedule = ScheduleFileName(station, 0, 0, 0, true, ".lst", day);

    // An empty result means nothing went wrong. The previous day's log of channel 0 lands under
    // its own date. Channel 1's two logs of today merge under a single header: the entry already
    // in place comes first and the moved entry is appended.
    EXPECT_TRUE(MoveAsRunLogsOutOfScheduleFolders(station).isEmpty());
    EXPECT_EQ(ReadAsRunRows(AsRunFileName(station, 0, day.addDays(-1))).value(1).value(2), QStringLiteral("old 0"));
    const QList<QStringList> merged = ReadAsRunRows(AsRunFileName(station, 1, day));
    ASSERT_EQ(merged.size(), 3) << "one header, both entries";
    EXPECT_EQ(merged[1][2], QStringLiteral("new 1"));
    EXPECT_EQ(merged[2][2], QStringLiteral("old 1"));
    EXPECT_FALSE(QFileInfo::exists(scheduleFolder0 + "2013-05-06.asrun.csv"));
    EXPECT_FALSE(QFileInfo::exists(scheduleFolder1 + "2013-05-07.asrun.csv"));
    EXPECT_TRUE(QFileInfo::exists(schedule)) << "schedules stay where they are";
    EXPECT_TRUE(MoveAsRunLogsOutOfScheduleFolders(station).isEmpty()) << "a second start finds nothing to move";
}
