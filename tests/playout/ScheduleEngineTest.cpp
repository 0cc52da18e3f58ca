#include "PlayoutFixture.h"

#include "playout/ScheduleRules.h"

namespace {
enum { Timed = 0, TimedInsert = 1, Sequence = 2, Insert = 3 };
}

class ScheduleEngine : public PlayoutFixture {
protected:
    void start(const ProgramSchedule &rows)
    {
        makeStation();
        writeProgram(0, rows);
        core->LoadTodaySchedule(0);
        rec().AutoSchedule = true;
        rec().ScheduleActive = true;  // the resume has been done
    }
};

TEST_F(ScheduleEngine, TimedEntryStartsWithinThreeSecondsOfItsTime)
{
    struct Case {
        QTime tick;
        bool plays;
    };
    for (const Case c : {Case{QTime(9, 59, 59), false}, Case{QTime(10, 0, 0), true}, Case{QTime(10, 0, 3), true},
                         Case{QTime(10, 0, 4), false}}) {
        players.clear();
        start({row("news", Timed, "10:00:00", "00:10:00", media("news.mpg"))});
        tickAt(c.tick);
        EXPECT_EQ(player().opened.size(), c.plays ? 1 : 0) << c.tick.toString().toStdString();
        if (c.plays) {
            EXPECT_EQ(rec().CurrentEntry, 0);
            EXPECT_EQ(player().track, 2);
            EXPECT_TRUE(rec().ScheduleStarted);
            tickAt(c.tick.addSecs(1));
            EXPECT_EQ(player().opened.size(), 1) << "a start point fires once";
        }
    }
}

TEST_F(ScheduleEngine, BlockPlaysThenTheManualPlaylistFills)
{
    makeStation();
    addManual(0, 1, "filler-a");
    addManual(0, 2, "filler-b");
    core->LoadManualList(0);
    writeProgram(0, {row("r0", Timed, "08:00:00", "00:01:00", media("r0.mpg")),
                     row("r1", Sequence, "", "00:01:00", media("r1.mpg")),
                     row("r2", Sequence, "", "00:01:00", media("r2.mpg")),
                     row("r3", Timed, "09:00:00", "00:01:00", media("r3.mpg"))});
    core->LoadTodaySchedule(0);
    rec().AutoSchedule = true;
    rec().ScheduleActive = true;

    tickAt(QTime(8, 0, 1));
    EXPECT_EQ(player().lastOpened(), media("r0.mpg"));
    EXPECT_EQ(core->channel(0).queue.size(), 2) << "rows 1 and 2 wait; row 3 is not queued";

    for (const char *next : {"r1.mpg", "r2.mpg"}) {
        endClip();
        tickAt(QTime(8, 1, 0));
        EXPECT_EQ(player().lastOpened(), media(next));
    }
    EXPECT_EQ(rec().CurrentEntry, 2);

    endClip();
    tickAt(QTime(8, 3, 0));
    EXPECT_EQ(player().lastOpened(), media("filler-a.mpg")) << "the queue ran dry: the marked (first) entry";
    EXPECT_EQ(rec().CurrentEntry, -1);
    EXPECT_FALSE(rec().ScheduleStarted);
    endClip();
    tickAt(QTime(8, 3, 30));
    EXPECT_EQ(player().lastOpened(), media("filler-b.mpg"));
    endClip();
    tickAt(QTime(8, 4, 0));
    EXPECT_EQ(player().lastOpened(), media("filler-a.mpg")) << "the filler loops";

    tickAt(QTime(9, 0, 2));
    EXPECT_EQ(player().lastOpened(), media("r3.mpg"));
}

TEST_F(ScheduleEngine, TwoTimedEntriesInOneTickPlayTheLaterBlock)
{
    start({row("a", Timed, "10:00:00", "00:01:00", media("a.mpg")),
           row("b", Timed, "10:00:01", "00:01:00", media("b.mpg"))});
    tickAt(QTime(10, 0, 2));
    EXPECT_EQ(player().opened, QStringList({media("a.mpg"), media("b.mpg")}));
    EXPECT_EQ(rec().CurrentEntry, 1);
    for (const TScheduleGroup &point : rec().TimedStarts)
        EXPECT_FALSE(StartPointDue(point, clock.now())) << "both start points are spent";
}

TEST_F(ScheduleEngine, TimedInsertStartsTheNextTimedBlock)
{
    start({row("insert", TimedInsert, "12:00:00", "00:01:00", media("insert.mpg")),
           row("skipped", Sequence, "", "00:01:00", media("skipped.mpg")),
           row("main", Timed, "13:00:00", "00:01:00", media("main.mpg")),
           row("after", Sequence, "", "00:01:00", media("after.mpg"))});
    tickAt(QTime(12, 0, 0));
    EXPECT_EQ(player().opened, QStringList{media("main.mpg")});
    EXPECT_EQ(core->channel(0).queue.size(), 1);
    EXPECT_EQ(rec().CurrentEntry, 2);
}

TEST_F(ScheduleEngine, SwitchingOnMidEntryResumesTheEntryOnAir)
{
    makeStation();
    writeProgram(0, {row("r0", Timed, "08:00:00", "00:20:00", media("r0.mpg")),
                     row("r1", Sequence, "", "00:20:00", media("r1.mpg")),
                     row("r2", Sequence, "", "00:20:00", media("r2.mpg"))});
    core->LoadTodaySchedule(0);
    tickAt(QTime(8, 30, 0));
    EXPECT_TRUE(player().opened.isEmpty()) << "off: nothing plays";

    core->SwitchEngine(0, true);
    tickAt(QTime(8, 30, 0));
    EXPECT_EQ(player().opened, QStringList{media("r1.mpg")});
    EXPECT_EQ(core->channel(0).queue.size(), 1) << "r2 follows";
    EXPECT_EQ(rec().ResumeEntry, 0);
    tickAt(QTime(8, 30, 1));
    EXPECT_EQ(player().opened.size(), 1) << "the resume happens once";
}

TEST_F(ScheduleEngine, EmptyDayWithEmptyPlaylistShowsTheStopPicture)
{
    makeStation();
    core->LoadTodaySchedule(0);
    EXPECT_EQ(core->channel(0).program.size(), 1u) << "only the end row";
    tickAt(QTime(8, 0, 0));
    EXPECT_EQ(rec().PlayState, -1) << "the first tick shows the stop picture";
    EXPECT_EQ(overlay.logoFile, rec().StopTVFile);
    EXPECT_TRUE(overlay.fullScreen);

    core->SwitchEngine(0, true);
    tickAt(QTime(8, 0, 1));
    EXPECT_TRUE(player().opened.isEmpty());
    core->SwitchEngine(0, false);
    EXPECT_EQ(rec().PlayState, 0);
    tickAt(QTime(8, 0, 2));
    EXPECT_EQ(rec().PlayState, -1);
}

TEST_F(ScheduleEngine, MissingFilesAreSkippedOneRequestPerTick)
{
    start({row("a", Timed, "10:00:00", "00:01:00", media("a.mpg")),
           row("gone", Sequence, "", "00:01:00", root.filePath("nowhere/gone.mpg")),
           row("c", Sequence, "", "00:01:00", media("c.mpg"))});
    tickAt(QTime(10, 0, 0));
    endClip();
    tickAt(QTime(10, 1, 0));
    EXPECT_EQ(player().opened.size(), 1) << "the missing file is dropped";
    EXPECT_EQ(rec().CurrentEntry, 0);
    tickAt(QTime(10, 1, 0, 100));
    EXPECT_EQ(player().lastOpened(), media("c.mpg"));
    EXPECT_EQ(rec().CurrentEntry, 2);
}

TEST_F(ScheduleEngine, RewrittenScheduleIsReloadedOnTheFlagAndKeepsPlayedRowsSpent)
{
    start({row("a", Timed, "10:00:00", "00:01:00", media("a.mpg")),
           row("b", Sequence, "", "00:01:00", media("b.mpg"))});
    tickAt(QTime(10, 0, 0));
    writeProgram(0, {row("a", Timed, "10:00:00", "00:01:00", media("a.mpg")),
                     row("new", Sequence, "", "00:01:00", media("new.mpg"))});
    core->scheduleSaved(0);
    clock.set(QDateTime(clock.now().date(), QTime(10, 0, 1)));
    core->Tick();
    EXPECT_EQ(core->channel(0).queue.size(), 1);
    EXPECT_EQ(core->channel(0).queue.first().file, media("new.mpg"));
    EXPECT_EQ(player().opened.size(), 1) << "a reload starts nothing, and row 0 stays spent";
}

TEST_F(ScheduleEngine, ChannelWithoutOutputDeviceOnlyReloads)
{
    start({row("a", Timed, "10:00:00", "00:01:00", media("a.mpg"))});
    player().driverOk = -1;
    core->scheduleSaved(0);
    tickAt(QTime(10, 0, 0));
    EXPECT_FALSE(core->channel(0).scheduleSaved);
    EXPECT_TRUE(player().opened.isEmpty());
}

TEST(ScheduleRules, PlayRequestsCarryRowTrackCaptionAndFile)
{
    ProgramSchedule list(3);
    list[0].Row = 0;
    list[0].Mode = ScheduleModeWords().at(0);
    list[0].Balance = QStringLiteral("x");  // hand-edited: not a number
    list[0].ClipOsd = QStringLiteral("字幕");
    list[0].FileName = QStringLiteral("/m/a.mpg");
    list[1].Row = 1;
    list[1].Mode = ScheduleModeWords().at(2);
    list[1].Balance = QStringLiteral("1");
    list[1].FileName = QStringLiteral("/m/b.mpg");
    list[2].Name = kEndRowName;
    const PlayQueueBuild build = BuildPlayQueue(list, 0, false, -1);
    ASSERT_TRUE(build.started);
    ASSERT_EQ(build.requests.size(), 2);
    EXPECT_EQ(build.requests[0], (PlayRequest{0, 0, QStringLiteral("字幕"), QStringLiteral("/m/a.mpg")})) << "track x reads as 0";
    EXPECT_TRUE((BuildPlayQueue(list, 0, false, 0).requests == QList<PlayRequest>{{1, 1, QString(), "/m/b.mpg"}}))
        << "played rows are not queued";
    EXPECT_FALSE(BuildPlayQueue(list, 1, false, -1).started) << "a sequence row alone starts no block";
    EXPECT_TRUE(BuildPlayQueue(list, 1, true, -1).started);
}

TEST(ScheduleRules, CornerCaptionLayout)
{
    EXPECT_EQ(CornerFontSize(QStringLiteral("12345678")), 20);
    EXPECT_EQ(CornerFontSize(QStringLiteral("新闻联播")), 20);        // 8 bytes
    EXPECT_EQ(CornerFontSize(QStringLiteral("新闻联播一")), 18);      // 10 bytes
    EXPECT_EQ(CornerFontSize(QStringLiteral("新闻联播一二三")), 15);  // 14 bytes
    EXPECT_EQ(VerticalCornerText(QStringLiteral("CCTV 新闻1")), QStringLiteral("CCTV\r\n新\r\n闻\r\n1"));
}
