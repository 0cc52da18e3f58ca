// Back on air after an unclean stop: the run record, the crash-loop rule and
// the first start of each channel joining its entry in progress.
#include "PlayoutFixture.h"

#include "playout/AsRunLog.h"
#include "playout/RecoveryRules.h"
#include "playout/RunRecord.h"

#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace {

enum { Timed = 0, Sequence = 2 };

QDateTime at(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2013, 5, 7), QTime(h, m, s, ms));
}

}  // namespace

TEST(RecoveryRules, CrashLoopIsASecondStopOnTheEntryWithinAMinute)
{
    struct Case {
        std::vector<QDateTime> stops;
        bool loop;
    };
    const Case cases[] = {
        {{}, false},
        {{at(8, 0, 10)}, false},
        {{at(8, 0, 10), at(8, 1, 10)}, true},            // exactly a minute apart
        {{at(8, 0, 10), at(8, 1, 11)}, false},
        {{at(7, 0, 0), at(8, 0, 10), at(8, 0, 40)}, true},  // the last two count
        {{at(8, 0, 10), at(8, 0, 40), at(8, 5, 0)}, false},
        {{QDateTime(), at(8, 0, 10)}, false},             // a stop time that did not read
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsCrashLoop(c.stops), c.loop) << c.stops.size() << " stops";
}

TEST(RecoveryRules, RestartDelayGrowsAfterTheThirdUncleanStopInARow)
{
    const std::pair<int, qint64> cases[] = {{0, 0},     {1, 0},     {3, 0},     {4, 5000},  {5, 10000},
                                            {6, 20000}, {7, 40000}, {8, 60000}, {16, 60000}};
    for (const auto &[stops, delay] : cases)
        EXPECT_EQ(RestartDelayMs(stops), delay) << stops << " stops in a row";
}

TEST(RecoveryRules, JoinSeeksWithinTheClipAndMovesOnPastItsEnd)
{
    struct Case {
        qint64 position, length;
        JoinAction action;
    };
    for (const Case c : {Case{-500, 30000, JoinAction::FromStart}, Case{0, 30000, JoinAction::FromStart},
                         Case{12000, 30000, JoinAction::SeekTo}, Case{29999, 30000, JoinAction::SeekTo},
                         Case{30000, 30000, JoinAction::NextEntry}, Case{45000, 30000, JoinAction::NextEntry},
                         Case{12000, 0, JoinAction::SeekTo}})
        EXPECT_EQ(DecideJoin(c.position, c.length), c.action) << c.position << " of " << c.length;
}

// The run record across "runs" of the station in one folder, and the core of
// the run after them, with fake players and a hand-set clock.
class Recovery : public PlayoutFixture {
protected:
    std::unique_ptr<RunRecord> runRecord;

    QString recordFile() { return root.filePath("sys/RunState.json"); }

    static EntryOnAir scheduleEntry(int row, const QString &file, const QDateTime &started)
    {
        EntryOnAir entry;
        entry.date = QStringLiteral("2013-05-07");
        entry.row = row;
        entry.file = file;
        entry.startedAt = started;
        return entry;
    }
    static EntryOnAir manualEntry(const QString &file, const QDateTime &started)
    {
        EntryOnAir entry;
        entry.source = EntryOnAir::Source::Manual;
        entry.file = file;
        entry.startedAt = started;
        return entry;
    }

    // A run that started at the given time, had the entry on air, and ended
    // cleanly or was killed.
    void previousRun(const QDateTime &startedAt, const EntryOnAir &entry, bool clean)
    {
        QDir().mkpath(root.filePath("sys"));
        RunRecord run(recordFile(), startedAt);
        run.noteOnAir(0, entry);
        if (clean)
            run.markClean();
    }

    // This run: the station starts at the given time with the schedule of
    // rows, channel 0's engine on as the start-up switch sets it.
    void startStation(const QDateTime &now, const ProgramSchedule &rows, bool engine = true)
    {
        clock.set(now);
        makeStation();
        runRecord = std::make_unique<RunRecord>(recordFile(), now);
        PlayoutCore::Services services = coreServices();
        services.runRecord = runRecord.get();
        std::vector<ChannelPlayer *> raw{players.front().get()};
        core = std::make_unique<PlayoutCore>(services, raw);
        station.playout = core.get();
        writeProgram(0, rows);
        core->LoadTodaySchedule(0);
        core->LoadManualList(0);
        if (engine)
            core->SwitchEngine(0, true);
    }

    QString asRunLog()
    {
        QFile log(AsRunFileName(station, 0, QDate(2013, 5, 7)));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    ProgramSchedule block()
    {
        return {row("news", Timed, "08:00:00", "00:00:30", media("news.mpg")),
                row("weather", Sequence, "", "00:00:30", media("weather.mpg"))};
    }
};

TEST_F(Recovery, RecordTellsACleanEndFromAKill)
{
    QDir().mkpath(root.filePath("sys"));
    EXPECT_TRUE(RunRecord(recordFile(), at(8, 0, 0)).previousRunEndedCleanly()) << "no record: a first start";

    previousRun(at(8, 0, 0), scheduleEntry(0, "news.mpg", at(8, 0, 0)), false);
    const RunRecord afterKill(recordFile(), at(8, 0, 12));
    EXPECT_FALSE(afterKill.previousRunEndedCleanly());
    ASSERT_TRUE(afterKill.interruptedEntry(0));
    EXPECT_EQ(afterKill.interruptedEntry(0)->file, "news.mpg");
    EXPECT_EQ(afterKill.stopsOnInterruptedEntry(0), std::vector<QDateTime>{at(8, 0, 12)});

    // That run is killed before it plays anything: still unclean, on the same entry.
    const RunRecord second(recordFile(), at(8, 0, 20));
    EXPECT_FALSE(second.previousRunEndedCleanly());
    EXPECT_EQ(second.stopsOnInterruptedEntry(0).size(), 2u);

    previousRun(at(8, 1, 0), scheduleEntry(0, "news.mpg", at(8, 0, 0)), true);
    const RunRecord afterClose(recordFile(), at(8, 1, 5));
    EXPECT_TRUE(afterClose.previousRunEndedCleanly());
    EXPECT_FALSE(afterClose.interruptedEntry(0));
}

TEST_F(Recovery, RecordThatDoesNotReadIsAnUncleanStop)
{
    QDir().mkpath(root.filePath("sys"));
    for (const QByteArray &left : {QByteArray(), QByteArray("{\"clean\": tr"), QByteArray("[]"), QByteArray("{}")}) {
        QFile record(recordFile());
        ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(left);
        record.close();
        const RunRecord run(recordFile(), at(8, 0, 0));
        EXPECT_FALSE(run.previousRunEndedCleanly()) << "left: " << left.toStdString();
        EXPECT_EQ(run.uncleanStopsInARow(), 1);
        EXPECT_FALSE(run.interruptedEntry(0));
    }
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) leaves the record as the last whole write made it.
TEST_F(Recovery, RecordWrittenHalfWayKeepsTheLastWholeRecord)
{
    QDir().mkpath(root.filePath("sys"));
    {
        RunRecord run(recordFile(), at(8, 0, 0));
        run.noteOnAir(0, scheduleEntry(0, "news.mpg", at(8, 0, 0)));
        ASSERT_LT(QFileInfo(recordFile()).size(), 1024);

        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        EntryOnAir longEntry = scheduleEntry(1, "weather.mpg", at(8, 0, 30));
        longEntry.name = QString(2048, QLatin1Char('w'));
        run.noteOnAir(0, longEntry);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    const RunRecord afterKill(recordFile(), at(8, 0, 40));
    EXPECT_FALSE(afterKill.previousRunEndedCleanly());
    ASSERT_TRUE(afterKill.interruptedEntry(0));
    EXPECT_EQ(afterKill.interruptedEntry(0)->file, "news.mpg");
}

TEST_F(Recovery, UncleanStopsInARowCountUntilARunLastsOrEndsCleanly)
{
    QDir().mkpath(root.filePath("sys"));
    // Each start is killed a few seconds later; the last run stays up eleven minutes before it is killed.
    const std::pair<QDateTime, int> starts[] = {{at(8, 0, 0), 0},   {at(8, 0, 5), 1},   {at(8, 0, 10), 2},
                                                {at(8, 0, 15), 3},  {at(8, 0, 25), 4},  {at(8, 11, 25), 1}};
    for (const auto &[now, stops] : starts) {
        const RunRecord run(recordFile(), now);
        EXPECT_EQ(run.uncleanStopsInARow(), stops) << now.toString().toStdString();
    }
    EXPECT_EQ(RunRecord(recordFile(), at(8, 11, 30)).restartDelayMs(), 0);
    {
        RunRecord run(recordFile(), at(8, 11, 35));
        EXPECT_EQ(run.uncleanStopsInARow(), 3);
        run.markClean();
    }
    EXPECT_EQ(RunRecord(recordFile(), at(8, 11, 40)).uncleanStopsInARow(), 0) << "a clean end starts the count again";
}

TEST_F(Recovery, UncleanStopJoinsTheTimedEntryAtItsPosition)
{
    previousRun(at(7, 59, 50), scheduleEntry(0, media("news.mpg"), at(8, 0, 0)), false);
    startStation(at(8, 0, 12, 300), block());
    player().length = 30000;
    tickAt(QTime(8, 0, 12, 300));

    EXPECT_EQ(player().opened, QStringList{media("news.mpg")});
    EXPECT_EQ(player().position, 12300);
    EXPECT_EQ(rec().CurrentEntry, 0);
    EXPECT_EQ(core->channel(0).queue.size(), 1) << "the block goes on from there";
    const QString log = asRunLog();
    EXPECT_TRUE(log.contains("interrupted by an unclean stop")) << log.toStdString();
    EXPECT_TRUE(log.contains(media("news.mpg"))) << log.toStdString();

    // The join is done once: the next block starts from its beginning.
    endClip();
    player().position = 0;
    tickAt(QTime(8, 0, 30));
    EXPECT_EQ(player().lastOpened(), media("weather.mpg"));
    EXPECT_EQ(player().position, 0);
}

TEST_F(Recovery, TimedStartPointDueAtTheRestartAlsoJoins)
{
    previousRun(at(7, 59, 50), scheduleEntry(0, media("news.mpg"), at(8, 0, 0)), false);
    startStation(at(8, 0, 2), block());
    tickAt(QTime(8, 0, 2));
    EXPECT_EQ(player().opened, QStringList{media("news.mpg")});
    EXPECT_EQ(player().position, 2000);
}

TEST_F(Recovery, CleanStopAndEngineSwitchKeepTheResumeFromTheBeginning)
{
    previousRun(at(7, 59, 50), scheduleEntry(0, media("news.mpg"), at(8, 0, 0)), true);
    startStation(at(8, 0, 12), block());
    tickAt(QTime(8, 0, 12));
    EXPECT_EQ(player().opened, QStringList{media("news.mpg")});
    EXPECT_EQ(player().position, 0) << "after a clean stop the entry starts from its beginning";
    EXPECT_FALSE(asRunLog().contains("interrupted")) << "a clean stop interrupts nothing";

    // After an unclean stop, an engine switched on later by the operator resumes as before.
    previousRun(at(7, 59, 50), scheduleEntry(0, media("news.mpg"), at(8, 0, 0)), false);
    players.clear();
    startStation(at(8, 0, 12), block(), false);
    tickAt(QTime(8, 0, 12));
    core->SwitchEngine(0, true);
    tickAt(QTime(8, 0, 15));
    EXPECT_EQ(player().opened, QStringList{media("news.mpg")});
    EXPECT_EQ(player().position, 0);
}

TEST_F(Recovery, PositionBeyondTheClipContinuesWithTheNextEntry)
{
    previousRun(at(7, 59, 50), scheduleEntry(0, media("news.mpg"), at(8, 0, 0)), false);
    startStation(at(8, 0, 12), block());
    player().length = 10000;  // shorter than its row says
    tickAt(QTime(8, 0, 12));
    EXPECT_EQ(player().opened, (QStringList{media("news.mpg"), media("weather.mpg")}));
    EXPECT_EQ(player().position, 0);
    EXPECT_EQ(rec().CurrentEntry, 1);
}

TEST_F(Recovery, EntryThatStopsTheStationTwiceWithinAMinuteIsSkipped)
{
    const EntryOnAir news = scheduleEntry(0, media("news.mpg"), at(8, 0, 0));
    previousRun(at(7, 59, 50), news, false);
    previousRun(at(8, 0, 5), news, false);  // back on the entry, and killed again
    startStation(at(8, 0, 12), block());
    tickAt(QTime(8, 0, 12));
    EXPECT_EQ(player().opened, QStringList{media("weather.mpg")}) << "the entry is skipped, the block goes on";
    EXPECT_TRUE(asRunLog().contains("skipped after two unclean stops")) << asRunLog().toStdString();
    EXPECT_EQ(player().position, 0);
    EXPECT_EQ(rec().CurrentEntry, 1);

    // Two stops a few minutes apart are no loop.
    previousRun(at(8, 0, 5), news, false);
    players.clear();
    startStation(at(8, 3, 0), {row("news", Timed, "08:00:00", "00:10:00", media("news.mpg"))});
    player().length = 600000;
    tickAt(QTime(8, 3, 0));
    EXPECT_EQ(player().opened, QStringList{media("news.mpg")});
    EXPECT_EQ(player().position, 180000);
}

TEST_F(Recovery, ManualPlaylistResumesItsEntryInProgress)
{
    addManual(0, 1, "filler-a");
    addManual(0, 2, "filler-b");
    previousRun(at(7, 59, 0), manualEntry(media("filler-b.mpg"), at(7, 59, 0)), false);
    startStation(at(7, 59, 20), {}, false);
    tickAt(QTime(7, 59, 20));
    EXPECT_EQ(player().opened, QStringList{media("filler-b.mpg")});
    EXPECT_EQ(player().position, 20000);
    EXPECT_EQ(core->channel(0).manual.findMarked(), 1);

    // Killed again on it within the minute: the next entry plays instead.
    players.clear();
    startStation(at(7, 59, 30), {}, false);
    tickAt(QTime(7, 59, 30));
    EXPECT_EQ(player().opened, QStringList{media("filler-a.mpg")});
}

TEST_F(Recovery, ChannelStoppedBeforeTheKillStaysStopped)
{
    addManual(0, 1, "filler-a");
    {
        QDir().mkpath(root.filePath("sys"));
        RunRecord run(recordFile(), at(7, 0, 0));
        run.noteOnAir(0, manualEntry(media("filler-a.mpg"), at(7, 0, 0)));
        run.noteOffAir(0);
    }
    startStation(at(7, 59, 20), {}, false);
    tickAt(QTime(7, 59, 20));
    EXPECT_TRUE(player().opened.isEmpty());
}
