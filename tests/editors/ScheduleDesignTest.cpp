// The designer's rules on one channel's day: insertion and modes, protected
// rows, block delete, saving, the copies, and the hand-over to the engine.
#include "playout/PlayoutFixture.h"

#include "editors/ScheduleDesign.h"
#include "platform/GbkText.h"
#include "playout/AsRunLog.h"

#include <QFileInfo>

#include <functional>
#include <thread>

namespace {

// Indexes into ScheduleModeWords(); 6 is not used by these tests.
enum { Timed = 0, TimedInsert = 1, Sequence = 2, Insert = 3, Follow = 4, NotPlayed = 5, Relay = 7 };

// Returns the word a row stores for a mode; at() throws for an index outside the list.
QString word(int mode)
{
    return ScheduleModeWords().at(mode);
}

}  // namespace

class ScheduleDesignTest : public PlayoutFixture {
protected:
    std::unique_ptr<ScheduleDesign> design;

    void SetUp() override
    {
        // Today for the designer is February 10th, 2012, and now is 09:30:15, the time a first
        // clip takes.
        clock.set(QDateTime(QDate(2012, 2, 10), QTime(9, 30, 15)));  // 2012 is a leap year
        makeStation(2);
        design = std::make_unique<ScheduleDesign>(station, clock);
    }

    // Every clip gets ClipID 1 and 25 frames a second, so 600 seconds gives the 15000 frames
    // checked below; its file lies under media().
    ClipRecord clip(const QString &name, int seconds = 60)
    {
        ClipRecord c;
        c.ClipID = 1;
        c.ClipName = name;
        c.FileName = media(name + ".mpg");
        c.Duration = seconds;
        c.TotalFrame = seconds * 25;
        c.Balance = 1;
        c.ClipOsd = QStringLiteral("角标");
        return c;
    }

    // A day on disk with rows of the given modes, each a minute long.
    void writeDay(int month, int day, const std::vector<int> &modes, int channel = 0)
    {
        ProgramSchedule rows;
        for (std::size_t i = 0; i < modes.size(); ++i) {
            const bool timed = modes[i] == Timed || modes[i] == TimedInsert;
            rows.push_back(row(QStringLiteral("r%1").arg(i), modes[i], timed ? QStringLiteral("08:%1:00").arg(i, 2, 10, QChar('0')) : QString(),
                               QStringLiteral("00:01:00"), media(QStringLiteral("r%1.mpg").arg(i))));
        }
        AppendEndRow(rows, false);
        const QString path = ScheduleFileName(station, channel, month, day, false, ".lst", clock.now().date());
        ASSERT_TRUE(SaveProgramSchedule(rows, path, clock.now()));
    }

    // Row names in order, including the end row's.
    QStringList names() const
    {
        QStringList n;
        for (const ScheduleEntry &e : design->rows())
            n << e.Name;
        return n;
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString dayPath(int month, int day, int channel = 0) const
    {
        return ScheduleFileName(station, channel, month, day, false, ".lst", clock.now().date());
    }
};

// An empty day shows only the end row; the first clip becomes a timed row at 09:30:15 that runs
// 600 seconds to 09:40:15.
TEST_F(ScheduleDesignTest, FirstClipOfAnEmptyDayIsATimedStartAtTheCurrentTime)
{
    ASSERT_TRUE(design->showDay(0, 2, 10));
    ASSERT_EQ(names(), QStringList{"结束"});
    EXPECT_EQ(design->insertClip(clip("news", 600), 0), 0);

    const ScheduleEntry &first = design->rows().front();
    EXPECT_EQ(first.Mode, word(Timed));
    EXPECT_EQ(first.FixedTime, "09:30:15");
    EXPECT_EQ(first.StartTime, "09:30:15");
    EXPECT_EQ(first.Duration, "00:10:00");
    EXPECT_EQ(first.EndTime, "09:40:15");
    EXPECT_EQ(first.FileName, media("news.mpg"));
    EXPECT_EQ(first.Offset, "0");
    EXPECT_EQ(first.TotalFrame, "15000");
    EXPECT_EQ(first.Balance, "1");
    EXPECT_EQ(first.ClipOsd, "角标");
    EXPECT_TRUE(design->edited()) << "today was changed";
}

TEST_F(ScheduleDesignTest, NewRowTakesItsModeFromTheRowBefore)
{
    struct Case {
        int before;
        int expected;
    };
    // The row before decides the new row's mode: rows after a timed insert or an insert get the
    // follow mode, and most others get the sequence mode.
    for (const Case c : {Case{Timed, Sequence}, Case{TimedInsert, Follow}, Case{Sequence, Sequence}, Case{Insert, Follow},
                         Case{Follow, Follow}, Case{NotPlayed, Sequence}, Case{Relay, Sequence}}) {
        writeDay(3, 1, {Timed, c.before});
        ASSERT_TRUE(design->showDay(0, 3, 1));
        EXPECT_EQ(design->insertClip(clip("new"), 2), 2);
        EXPECT_EQ(design->rows()[2].Mode, word(c.expected)) << "after " << word(c.before).toStdString();
        EXPECT_TRUE(design->rows()[2].FixedTime.isEmpty());
        // March 1st is not today, so the designer does not mark today as edited.
        EXPECT_FALSE(design->edited()) << "another day than today";
    }
    // Dropped on row 0, a clip always starts a timed block.
    ASSERT_TRUE(design->showDay(0, 3, 1));
    // Inserting at row 0 pushes r0 and r1 down one place.
    EXPECT_EQ(design->insertClip(clip("head"), 0), 0);
    EXPECT_EQ(names(), (QStringList{"head", "r0", "r1", "结束"}));
    EXPECT_EQ(design->rows()[0].Mode, word(Timed));
}

TEST_F(ScheduleDesignTest, NothingIsInsertedWithoutAFileOrAValidDay)
{
    ASSERT_TRUE(design->showDay(0, 2, 10));
    ClipRecord gone = clip("gone");
    QFile::remove(gone.FileName);
    EXPECT_EQ(design->insertClip(gone, 0), -1);
    // Only row 0, the end row, exists, so row 5 is refused.
    EXPECT_EQ(design->insertClip(clip("late"), 5), -1) << "only over an existing row";
    EXPECT_EQ(names(), QStringList{"结束"});
    EXPECT_FALSE(design->edited());

    // The clip's file found through the search paths.
    station.searchPaths = {root.filePath("media/")};
    gone.FileName = "D:\\clips\\late.mpg";
    EXPECT_EQ(design->insertClip(gone, 0), 0);
    EXPECT_EQ(design->rows()[0].FileName, media("late.mpg"));

    // February 31st and 30th and April 31st are not dates: no rows at all, no insert and no save.
    for (const auto &[month, day] : {std::pair{2, 31}, std::pair{2, 30}, std::pair{4, 31}}) {
        EXPECT_FALSE(design->showDay(0, month, day));
        EXPECT_TRUE(design->rows().empty()) << "not even the end row";
        EXPECT_EQ(design->insertClip(clip("x"), 0), -1);
        EXPECT_FALSE(design->save());
    }
    EXPECT_TRUE(design->showDay(0, 2, 29)) << "2012 is a leap year";
}

TEST_F(ScheduleDesignTest, ModeEditorSetsTimedOrSequenceAndRowZeroStaysTimed)
{
    writeDay(2, 10, {Timed, Sequence, Follow});
    ASSERT_TRUE(design->showDay(0, 2, 10));
    // Making row 1 timed at 10:00 moves row 2, one minute long after it, to 10:01:00.
    EXPECT_TRUE(design->setMode(1, true, QTime(10, 0, 0)));
    EXPECT_EQ(design->rows()[1].Mode, word(Timed));
    EXPECT_EQ(design->rows()[1].FixedTime, "10:00:00");
    EXPECT_EQ(design->rows()[1].StartTime, "10:00:00");
    EXPECT_EQ(design->rows()[2].StartTime, "10:01:00") << "times computed again";
    EXPECT_TRUE(design->edited());

    EXPECT_TRUE(design->setMode(1, false, QTime()));
    EXPECT_EQ(design->rows()[1].Mode, word(Sequence));
    EXPECT_TRUE(design->rows()[1].FixedTime.isEmpty());
    // Back in sequence, row 1 starts when row 0's minute ends at 08:00 and runs to 08:01:00.
    EXPECT_EQ(design->rows()[1].StartTime, "08:01:00");

    EXPECT_FALSE(design->setMode(0, false, QTime())) << "row 0 offers only the timed start";
    // With three rows, row 3 is the end row.
    EXPECT_FALSE(design->setMode(3, true, QTime(1, 0))) << "the end row";
    EXPECT_EQ(design->rows()[0].Mode, word(Timed));
}

TEST_F(ScheduleDesignTest, RowsUpToTheOneOnAirAreProtectedToday)
{
    writeDay(2, 10, {Timed, Sequence, Sequence, Sequence, Sequence, Sequence, Sequence, Sequence});
    writeDay(2, 11, {Timed, Sequence, Sequence, Sequence, Sequence, Sequence, Sequence, Sequence});
    writeDay(2, 10, {Timed, Sequence}, 1);
    // On the record rec() returns, the schedule is started and entry 5 is on air, which protects
    // rows 0 to 5 of today on channel 0.
    rec().ScheduleStarted = true;
    rec().CurrentEntry = 5;

    ASSERT_TRUE(design->showDay(0, 2, 10));
    for (int r = 0; r <= 5; ++r) {
        EXPECT_FALSE(design->canEdit(r)) << r;
        EXPECT_FALSE(design->setMode(r, true, QTime(9, 0)));
        EXPECT_EQ(design->deleteRow(r), -1);
        EXPECT_EQ(design->insertClip(clip("before"), r), -1) << "rows on air keep their numbers";
    }
    // Eight rows plus the end row, unchanged after every refused call.
    EXPECT_EQ(design->rows().size(), 9u);
    EXPECT_TRUE(design->canEdit(6));
    EXPECT_EQ(design->insertClip(clip("after"), 6), 6);
    // Row 6 can take an insert, and deleting it again returns the count to nine.
    EXPECT_EQ(design->deleteRow(6), 6);
    EXPECT_FALSE(design->canEdit(design->endRow()));
    EXPECT_EQ(design->deleteRow(design->endRow()), -1);

    // The protection holds only for that channel, that day and a started schedule; changing any of
    // these lifts it.
    ASSERT_TRUE(design->showDay(1, 2, 10));
    EXPECT_TRUE(design->canEdit(0)) << "another channel";
    ASSERT_TRUE(design->showDay(0, 2, 11));
    EXPECT_TRUE(design->canEdit(0)) << "another day";
    rec().ScheduleStarted = false;
    ASSERT_TRUE(design->showDay(0, 2, 10));
    EXPECT_TRUE(design->canEdit(0)) << "the engine plays no schedule block";
}

TEST_F(ScheduleDesignTest, DeleteRemovesTheRowsOfItsBlock)
{
    struct Case {
        std::vector<int> modes;
        int row;
        QStringList left;
        int selected;
    };
    // Each case gives the rows left and the row then selected. Deleting row 0 of Timed, Sequence,
    // Follow, Timed, Sequence takes r0 to r2 and stops at the next timed row. Deleting the follow
    // row after a timed row takes that row alone.
    const std::vector<Case> cases{
        {{Timed}, 0, {"结束"}, 0},
        {{Timed, Sequence, Follow, Timed, Sequence}, 0, {"r3", "r4", "结束"}, 0},
        {{Timed, Sequence, TimedInsert, Sequence}, 0, {"r2", "r3", "结束"}, 0},
        {{Timed, Sequence, Follow, Insert, Sequence}, 1, {"r0", "r3", "r4", "结束"}, 1},
        {{Timed, Follow, Follow, Sequence}, 1, {"r0", "r2", "r3", "结束"}, 1},
        {{Timed, Follow, Insert, Follow}, 1, {"r0", "r2", "r3", "结束"}, 1},
        {{Timed, Sequence, NotPlayed, Timed, Sequence}, 2, {"r0", "r1", "结束"}, 2},
        {{Timed, Sequence}, 1, {"r0", "结束"}, 1},
    };
    for (const Case &c : cases) {
        writeDay(3, 5, c.modes);
        ASSERT_TRUE(design->showDay(0, 3, 5));
        EXPECT_EQ(design->deleteRow(c.row), c.selected);
        EXPECT_EQ(names(), c.left) << "deleting row " << c.row;
        // After any delete, each row's Row field equals its place in the list.
        for (std::size_t i = 0; i < design->rows().size(); ++i)
            EXPECT_EQ(design->rows()[i].Row, int(i)) << "rows renumbered";
    }
}

TEST_F(ScheduleDesignTest, SavedFileReadsBackAsTheDesignerShowsIt)
{
    ASSERT_TRUE(design->showDay(0, 2, 10));
    // A name with a space and an empty overlay text check that the file keeps both as they are.
    ClipRecord odd = clip("片头 A");
    odd.ClipOsd.clear();
    design->insertClip(odd, 0);
    design->insertClip(clip("新闻", 1800), 1);
    design->insertClip(clip("天气", 95), 2);
    design->setMode(2, true, QTime(21, 0, 5));
    ASSERT_TRUE(design->save());

    ProgramSchedule read;
    ASSERT_TRUE(LoadProgramSchedule(read, design->fileName()));
    // The loaded file holds no end row, so one is added before comparing; ComputeTimes finding no
    // error means the saved times agree.
    AppendEndRow(read, false);
    EXPECT_FALSE(ComputeTimes(read).has_value());
    EXPECT_EQ(read, design->rows());
    // The file is named after the day, with the year taken from the clock.
    EXPECT_EQ(QFileInfo(design->fileName()).fileName(), "2012-02-10.lst");

    // A second designer over the same station reads exactly the rows the first one shows.
    ScheduleDesign again(station, clock);
    ASSERT_TRUE(again.showDay(0, 2, 10));
    EXPECT_EQ(again.rows(), design->rows());
}

TEST_F(ScheduleDesignTest, SavingTodayHandsTheScheduleToTheEngineAndOtherDaysDoNot)
{
    ASSERT_TRUE(design->showDay(0, 2, 11));
    design->insertClip(clip("tomorrow"), 0);
    ASSERT_TRUE(design->save());
    // February 11th is not today, so saving it does not hand anything to the engine.
    EXPECT_FALSE(core->channel(0).scheduleSaved);
    EXPECT_FALSE(design->savedToday());

    ASSERT_TRUE(design->showDay(0, 2, 10));
    ASSERT_TRUE(design->save());
    // Saving today unedited does not flag the engine; only an edited save does, and only for its
    // channel.
    EXPECT_FALSE(core->channel(0).scheduleSaved) << "nothing edited";
    design->insertClip(clip("today"), 0);
    ASSERT_TRUE(design->save());
    EXPECT_TRUE(core->channel(0).scheduleSaved);
    EXPECT_FALSE(core->channel(1).scheduleSaved);
    EXPECT_TRUE(design->savedToday());
    EXPECT_FALSE(design->edited());

    // Deleting the last row and saving leaves no file behind.
    core->channel(0).scheduleSaved = false;
    // Deleting the only clip row leaves just the end row; saving then removes the file, yet still
    // flags the engine.
    EXPECT_EQ(design->deleteRow(0), 0);
    ASSERT_TRUE(design->save());
    EXPECT_FALSE(QFileInfo::exists(design->fileName()));
    EXPECT_TRUE(core->channel(0).scheduleSaved);
}

TEST_F(ScheduleDesignTest, FailedSaveChangesNoFlag)
{
    ASSERT_TRUE(design->showDay(0, 2, 10));
    design->insertClip(clip("today"), 0);
    // A folder where the file should be: the write cannot replace it.
    ASSERT_TRUE(QDir().mkpath(design->fileName()));
    EXPECT_FALSE(design->save());
    EXPECT_TRUE(design->edited());
    EXPECT_FALSE(design->savedToday());
    EXPECT_FALSE(core->channel(0).scheduleSaved);
}

TEST_F(ScheduleDesignTest, HandEditedDayOpensWithItsBadRowsAndIsLeftAlone)
{
    const QString path = dayPath(2, 12);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Row A's start time 25:99:00 is no time of day, and row B holds a mode and a length that are
    // not valid; both rows still show.
    f.write(unicodeToGbk("A\t" + word(Timed) + "\t00:01:00\t25:99:00\t/x.mpg\t0\t1\t2\r\n"
                         "B\tnonsense\tlong\t\t/y.mpg\t0\t1\t2\r\n"));
    f.close();
    const QDateTime stamp = QFileInfo(path).lastModified();

    ASSERT_TRUE(design->showDay(0, 2, 12));
    EXPECT_EQ(names(), (QStringList{"A", "B", "结束"}));
    ASSERT_TRUE(design->timeError().has_value());
    EXPECT_EQ(design->timeError()->row, 0);
    design->deleteRow(1);
    // Showing the day again reloads it from the file, dropping the unsaved delete, and the file's
    // time stamp proves nothing was written.
    ASSERT_TRUE(design->showDay(0, 2, 12)) << "changing the day discards the edit";
    EXPECT_EQ(names(), (QStringList{"A", "B", "结束"}));
    EXPECT_EQ(QFileInfo(path).lastModified(), stamp);
}

// A file that cannot be read shows as empty and is not deleted by a save.
TEST_F(ScheduleDesignTest, UnreadableDayIsNotDeletedBySavingItsEmptyList)
{
    writeDay(2, 12, {Timed});
    const QString path = dayPath(2, 12);
    // Only the owner's write bit remains, so the file cannot be read unless the test runs with
    // rights that read any file.
    ASSERT_TRUE(QFile(path).setPermissions(QFileDevice::WriteOwner));
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    ASSERT_TRUE(design->showDay(0, 2, 12));
    EXPECT_TRUE(design->unreadable());
    EXPECT_FALSE(design->save());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ScheduleDesignTest, CopyToMonthFillsEveryOtherDayNameOfTheMonth)
{
    writeDay(2, 10, {Timed, Sequence});
    ASSERT_TRUE(design->showDay(0, 2, 10));
    const ScheduleCopyReport report = design->copyToMonth();
    EXPECT_TRUE(report.ok());
    // The source is copied over every other day name of February, 1 to 31, giving 30 files,
    // including day names the month does not have.
    EXPECT_EQ(report.written.size(), 30);
    const QByteArray source = [&] {
        QFile f(dayPath(2, 10));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (int d = 1; d <= 31; ++d) {
        QFile f(dayPath(2, d));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << d;
        EXPECT_EQ(f.readAll(), source) << d;
    }
    EXPECT_FALSE(QFileInfo::exists(dayPath(3, 1))) << "the month boundary";
    EXPECT_FALSE(QFileInfo::exists(dayPath(1, 31)));
    // February 10th is the source and is not rewritten, so the engine is not flagged.
    EXPECT_FALSE(core->channel(0).scheduleSaved) << "today is the source itself";

    ScheduleDesign other(station, clock);
    ASSERT_TRUE(other.showDay(0, 2, 29));
    // Two rows plus the end row.
    EXPECT_EQ(other.rows().size(), 3u) << "February 29th of a leap year reads";
}

TEST_F(ScheduleDesignTest, CopyToAllMonthsLeavesTheShownMonthAlone)
{
    writeDay(1, 31, {Timed});
    ASSERT_TRUE(design->showDay(0, 1, 31));
    const ScheduleCopyReport report = design->copyToAllMonths();
    EXPECT_TRUE(report.ok());
    // 11 other months times 31 day names gives 341 files; January itself, even the 30th, is left
    // alone.
    EXPECT_EQ(report.written.size(), 11 * 31);
    EXPECT_FALSE(QFileInfo::exists(dayPath(1, 30)));
    EXPECT_TRUE(QFileInfo::exists(dayPath(12, 31)));
    EXPECT_TRUE(QFileInfo::exists(dayPath(2, 29)));
    EXPECT_TRUE(core->channel(0).scheduleSaved) << "today's file (February 10th) was rewritten";
}

TEST_F(ScheduleDesignTest, CopyToDatesAcrossMonthsAndYears)
{
    writeDay(1, 31, {Timed});
    ASSERT_TRUE(design->showDay(0, 1, 31));
    // Dates may lie in another year: the 2013 file goes into the same folder as the 2012 files.
    const ScheduleCopyReport report = design->copyToDates({QDate(2012, 2, 1), QDate(2012, 2, 29), QDate(2013, 1, 1)});
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.written.size(), 3);
    EXPECT_TRUE(QFileInfo::exists(dayPath(2, 1)));
    EXPECT_TRUE(QFileInfo::exists(dayPath(2, 29)));
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(dayPath(1, 1)).absolutePath() + "/2013-01-01.lst"));
    EXPECT_FALSE(core->channel(0).scheduleSaved);

    // Without a saved source nothing is copied and nothing claims success.
    ASSERT_TRUE(design->showDay(0, 6, 1));
    const ScheduleCopyReport none = design->copyToMonth();
    EXPECT_TRUE(none.sourceMissing);
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.written.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dayPath(6, 2)));
}

TEST_F(ScheduleDesignTest, CopyThatFailsHalfWayNamesTheFilesWritten)
{
    writeDay(2, 10, {Timed});
    ASSERT_TRUE(design->showDay(0, 2, 10));
    // One blocked day fails and the copy goes on: 30 targets less the failed one leaves 29
    // written, the 21st among them.
    ASSERT_TRUE(QDir().mkpath(dayPath(2, 20)));  // cannot be replaced by a file
    const ScheduleCopyReport report = design->copyToMonth();
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.failed, QStringList{dayPath(2, 20)});
    EXPECT_EQ(report.written.size(), 29);
    EXPECT_TRUE(report.written.contains(dayPath(2, 21)));
}

// The designer window runs the copies on a worker thread: the work only
// writes files and reports how far it is; the engine's flag is set by the
// calling (interface) thread once the work is back.
TEST_F(ScheduleDesignTest, CopiesRunThroughTheRunnerAndTheFlagFollowsOnTheCallingThread)
{
    writeDay(1, 31, {Timed});
    writeDay(2, 10, {Timed}, 1);
    struct Case {
        const char *name;
        std::function<ScheduleCopyReport(ScheduleDesign &)> copy;
        int channelFlagged;
    };
    const Case cases[] = {
        {"today", [](ScheduleDesign &d) { return d.copyToDates({QDate(2012, 2, 10)}); }, 0},
        {"channel", [](ScheduleDesign &d) { return d.copyToChannel(1); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are cleared before each case, so only the copy under test can set one.
        core->channel(0).scheduleSaved = core->channel(1).scheduleSaved = false;
        ASSERT_TRUE(design->showDay(0, 1, 31));
        int lastDone = -1;
        int lastTotal = -1;
        bool flaggedDuringWork = true;
        design->setCopyRunner([&](const LongWork &work) {
            // The worker reports progress through the callback, and join() returns before the
            // lambda ends, so the references it captured stay valid.
            std::thread worker([&] { work([&](int done, int total) { lastDone = done, lastTotal = total; }); });
            worker.join();
            // Read after the work has finished but before the copy returns; still false here, so
            // the flag is set later on the calling thread.
            flaggedDuringWork = core->channel(c.channelFlagged).scheduleSaved;
        });
        const ScheduleCopyReport report = c.copy(*design);
        EXPECT_TRUE(report.ok());
        EXPECT_FALSE(flaggedDuringWork);
        EXPECT_TRUE(core->channel(c.channelFlagged).scheduleSaved);
        EXPECT_GT(lastTotal, 0);
        // The last progress call reports all the work done.
        EXPECT_EQ(lastDone, lastTotal);
    }
}

TEST_F(ScheduleDesignTest, ChannelCopyReplacesEveryDayOfTheTarget)
{
    writeDay(2, 10, {Timed, Sequence});
    writeDay(3, 1, {Timed});
    writeDay(2, 10, {Timed}, 1);
    writeDay(4, 4, {Timed}, 1);  // a day the source channel does not have
    ASSERT_TRUE(design->showDay(0, 2, 10));

    const ScheduleCopyReport report = design->copyToChannel(1);
    EXPECT_TRUE(report.ok());
    // Only days the source has are written, in date order, and the target's April 4th, which the
    // source lacks, is removed.
    EXPECT_EQ(report.written, (QStringList{dayPath(2, 10, 1), dayPath(3, 1, 1)}));
    EXPECT_FALSE(QFileInfo::exists(dayPath(4, 4, 1)));
    ProgramSchedule copied;
    ASSERT_TRUE(LoadProgramSchedule(copied, dayPath(2, 10, 1)));
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_TRUE(core->channel(1).scheduleSaved) << "the target's today changed";
    EXPECT_FALSE(core->channel(0).scheduleSaved);
    // Copying a channel onto itself writes nothing.
    EXPECT_TRUE(design->copyToChannel(0).written.isEmpty()) << "not onto itself";
}

TEST_F(ScheduleDesignTest, ChannelCopyThatFailsKeepsTheTargetsOtherDays)
{
    writeDay(2, 10, {Timed});
    writeDay(3, 1, {Timed});
    writeDay(4, 4, {Timed}, 1);
    ASSERT_TRUE(QDir().mkpath(dayPath(3, 1, 1)));
    ASSERT_TRUE(design->showDay(0, 2, 10));
    const ScheduleCopyReport report = design->copyToChannel(1);
    EXPECT_FALSE(report.ok());
    // The blocked March 1st is reported as failed, and after a failure the target's own April 4th
    // stays.
    EXPECT_EQ(report.written, QStringList{dayPath(2, 10, 1)});
    EXPECT_EQ(report.failed, QStringList{dayPath(3, 1, 1)});
    EXPECT_TRUE(QFileInfo::exists(dayPath(4, 4, 1))) << "nothing of the target is removed after a failure";
}

// A channel copy replaces the target's days and nothing else of its folder:
// neither the channel's as-run logs nor a file an operator keeps there.
TEST_F(ScheduleDesignTest, ChannelCopyTouchesOnlyScheduleFiles)
{
    writeDay(2, 10, {Timed});
    writeDay(4, 4, {Timed}, 1);
    AsRunEntry entry;
    entry.firstFrame = entry.lastFrame = clock.now();
    entry.name = "aired on 0";
    ASSERT_TRUE(AppendAsRun(AsRunFileName(station, 0, clock.now().date()), entry));
    entry.name = "aired on 1";
    const QString targetLog = AsRunFileName(station, 1, clock.now().date());
    ASSERT_TRUE(AppendAsRun(targetLog, entry));
    const QByteArray targetLogBytes = readBytes(targetLog);
    const QString sourceFolder = QFileInfo(dayPath(2, 10)).path() + "/";
    const QString targetFolder = QFileInfo(dayPath(4, 4, 1)).path() + "/";
    writeBytes(sourceFolder + "notes.txt", "source's own");
    writeBytes(targetFolder + "notes.txt", "target's own");
    writeBytes(targetFolder + "2012-02-09.asrun.csv", "a log an older version kept here");

    ASSERT_TRUE(design->showDay(0, 2, 10));
    const ScheduleCopyReport report = design->copyToChannel(1);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.written, QStringList{dayPath(2, 10, 1)});
    EXPECT_FALSE(QFileInfo::exists(dayPath(4, 4, 1)));
    // The target's as-run log, its notes and an old as-run file in its folder come through
    // unchanged; only schedule days are replaced.
    EXPECT_EQ(readBytes(targetLog), targetLogBytes) << "the target's as-run log is its own";
    EXPECT_EQ(readBytes(targetFolder + "notes.txt"), QByteArray("target's own"));
    EXPECT_TRUE(QFileInfo::exists(targetFolder + "2012-02-09.asrun.csv"));
}

// A clip whose name, file or overlay text GBK cannot hold would be saved with
// '?' marks and fail on air: it is refused, and the character named.
TEST_F(ScheduleDesignTest, ClipsAndRowsTheFileCannotHoldAreRefused)
{
    ASSERT_TRUE(design->showDay(0, 2, 11));
    struct Case {
        const char *what;
        ClipRecord clip;
        QString character;
    };
    ClipRecord korean = clip("한국 뉴스");
    ClipRecord spanish = clip("news");
    spanish.FileName = media("señor.mpg");
    ClipRecord german = clip("Straße");
    ClipRecord emoji = clip("party");
    emoji.ClipOsd = "🎉 live";
    // Each clip holds one character GBK cannot take, in its name, its file or its overlay text;
    // insertion is refused and unsavable names that character.
    for (const Case &c : {Case{"name", korean, "한"}, Case{"file", spanish, "ñ"}, Case{"name", german, "ß"},
                          Case{"overlay text", emoji, "🎉"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(design->insertClip(c.clip, 0), -1);
        ASSERT_TRUE(design->unsavable().has_value());
        EXPECT_EQ(design->unsavable()->character, c.character);
    }
    EXPECT_EQ(names(), QStringList{"结束"});
    // GBK holds é and ü, so this clip is inserted and unsavable is cleared.
    EXPECT_EQ(design->insertClip(clip("Café über"), 0), 0) << "GBK holds é and ü";
    EXPECT_FALSE(design->unsavable().has_value());

    // A row that slipped in (a byte of a hand-edited file that did not read)
    // refuses the save; the file stays as it was.
    const QString path = dayPath(2, 12);
    // The byte 0xFF after A does not read, so the row's name carries U+FFFD; the save is refused
    // for row 0 and the file keeps its bytes.
    const QByteArray bytes = "A\xFF\t" + unicodeToGbk(word(Timed)) + "\t00:01:00\t08:00:00\t/x.mpg\t0\t1\t2\r\n";
    writeBytes(path, bytes);
    ASSERT_TRUE(design->showDay(0, 2, 12));
    EXPECT_FALSE(design->save());
    ASSERT_TRUE(design->unsavable().has_value());
    EXPECT_EQ(design->unsavable()->row, 0);
    EXPECT_EQ(design->unsavable()->character, QString(QChar(0xFFFD)));
    EXPECT_EQ(readBytes(path), bytes);
}

// The engine plays today's block; the operator appends to it and saves: the
// clip on air plays on, and the new row follows it.
TEST_F(ScheduleDesignTest, EngineTakesTheSavedScheduleWithoutDisturbingTheClipOnAir)
{
    // One minute before the first timed row, so the ticks below start r0 at 8:00 and then r1.
    clock.set(QDateTime(QDate(2012, 2, 10), QTime(7, 59, 0)));
    writeProgram(0, {row("r0", Timed, "08:00:00", "00:01:00", media("r0.mpg")),
                     row("r1", Sequence, "", "00:01:00", media("r1.mpg")),
                     row("r2", Sequence, "", "00:01:00", media("r2.mpg"))});
    core->LoadTodaySchedule(0);
    rec().AutoSchedule = true;
    rec().ScheduleActive = true;
    tickAt(QTime(8, 0, 1));
    endClip();
    tickAt(QTime(8, 1, 0));
    ASSERT_EQ(player().lastOpened(), media("r1.mpg"));
    ASSERT_EQ(rec().CurrentEntry, 1);

    ScheduleDesign live(station, clock);
    ASSERT_TRUE(live.showDay(0, 2, 10));
    // Row 1 is on air, so an insert there is refused; row 2 takes it in the sequence mode,
    // following r1.
    EXPECT_EQ(live.insertClip(clip("inserted"), 1), -1) << "before the row on air";
    EXPECT_EQ(live.insertClip(clip("inserted"), 2), 2);
    EXPECT_EQ(live.rows()[2].Mode, word(Sequence));
    ASSERT_TRUE(live.save());
    ASSERT_TRUE(core->channel(0).scheduleSaved);

    const int opens = int(player().opened.size());
    tickAt(QTime(8, 1, 20));
    // The tick takes the saved schedule and clears the flag, without reopening the clip on air.
    EXPECT_FALSE(core->channel(0).scheduleSaved);
    EXPECT_EQ(player().opened.size(), opens) << "the clip on air plays on";
    EXPECT_EQ(rec().CurrentEntry, 1);
    // r0, r1, the inserted clip, r2 and the end row.
    EXPECT_EQ(core->channel(0).program.size(), 5u);

    endClip();
    tickAt(QTime(8, 2, 0));
    // When r1 ends, the inserted clip plays next, and r2 follows it.
    EXPECT_EQ(player().lastOpened(), media("inserted.mpg"));
    endClip();
    tickAt(QTime(8, 3, 0));
    EXPECT_EQ(player().lastOpened(), media("r2.mpg"));
}
