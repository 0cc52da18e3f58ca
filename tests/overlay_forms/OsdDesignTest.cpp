// The overlay schedule of a day as the designer edits it: entry rules, saving
// and the hand-over to the engine, and the copies to other days and channels.
#include "OverlayFormsFixture.h"

#include "data/ScheduleFiles.h"
#include "overlay/OsdDesign.h"
#include "platform/GbkText.h"

#include <QFileInfo>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

// Builds a time-mode text draft that starts at 09:00:00 and runs 30 seconds unless told otherwise.
// The brace order is start time, count-mode flag, value, picture flag and content, and the tables
// below use the same order.
OsdEntryDraft text(const QString &content, const QTime &at = QTime(9, 0, 0), int seconds = 30)
{
    return {at, false, seconds, false, content};
}

}  // namespace

class OsdDesignTest : public OverlayFormsFixture {
protected:
    // A fixed date, so that showsToday, savedToday and the hand-over to the engine depend on this
    // value and not on the clock.
    QDate today{2013, 5, 15};

    // The path a day's schedule is expected to have, with the year padded to four digits and the
    // month and day to two: osdFile(1, 5, 15) gives prog() + "Osd/1/2013-05-15.osd".
    QString osdFile(int channel, int month, int day, int year = 2013) const
    {
        return prog() + QStringLiteral("Osd/%1/%2-%3-%4.osd")
                            .arg(channel)
                            .arg(year, 4, 10, QLatin1Char('0'))
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(day, 2, 10, QLatin1Char('0'));
    }
};

// Each draft is turned into a row of strings. The field that does not apply to the mode is "0":
// seconds in count mode, passes in time mode. Passes are capped at 100, and seconds are held
// between 1 and 86400. A picture always runs in time mode, even when its draft asks for count
// mode, and its kind is "1".
TEST(OsdEntryRules, DraftsBecomeRowsWithinTheLimits)
{
    struct Case {
        const char *name;
        OsdEntryDraft draft;
        QString mode, seconds, passes, kind;
    };
    const QTime at(8, 5, 9);
    const std::vector<Case> cases{
        {"time mode text", {at, false, 30, false, "Hello"}, kOsdTimeMode, "30", "0", "0"},
        {"count mode text", {at, true, 3, false, "Hello"}, kOsdCountMode, "0", "3", "0"},
        {"passes held to 100", {at, true, 150, false, "Hello"}, kOsdCountMode, "0", "100", "0"},
        {"seconds held to a day", {at, false, 90000, false, "Hello"}, kOsdTimeMode, "86400", "0", "0"},
        {"no less than one second", {at, false, 0, false, "Hello"}, kOsdTimeMode, "1", "0", "0"},
        {"a picture runs for a time", {at, true, 5, true, "/a.bmp"}, kOsdTimeMode, "5", "0", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OsdEntry row = MakeOsdEntry(c.draft);
        // Every case shares the start 08:05:09, so this also checks that the time is written as
        // hh:mm:ss.
        EXPECT_EQ(row.StartTime, QStringLiteral("08:05:09"));
        EXPECT_EQ(row.Mode, c.mode);
        EXPECT_EQ(row.Seconds, c.seconds);
        EXPECT_EQ(row.Passes, c.passes);
        EXPECT_EQ(row.Kind, c.kind);
    }
    // Leading and trailing spaces of the content are trimmed away.
    EXPECT_EQ(MakeOsdEntry({at, false, 30, false, "  padded  "}).Content, QStringLiteral("padded"));
}

// ReadOsdEntry turns a stored row back into an editor draft and lists every field it could not
// take.
TEST(OsdEntryRules, ReadingARowForTheEditor)
{
    const QTime now(12, 0, 0);
    OsdEntry count{0, "09:00:00", kOsdCountMode, "0", "3", "Welcome", "0"};
    OsdEntryReading reading = ReadOsdEntry(count, now);
    EXPECT_TRUE(reading.problems.isEmpty());
    EXPECT_TRUE(reading.draft.countMode);
    EXPECT_EQ(reading.draft.value, 3) << "a count-mode entry shows its passes, not its duration";
    EXPECT_EQ(reading.draft.start, QTime(9, 0, 0));

    // An unparseable start time and an unparseable seconds field are both reported, in field
    // order. The draft falls back to the given current time and to 30.
    OsdEntry bad{0, "9 o'clock", kOsdTimeMode, "soon", "0", "x", "0"};
    reading = ReadOsdEntry(bad, now);
    EXPECT_EQ(reading.problems, (QStringList{"9 o'clock", "soon"}));
    EXPECT_EQ(reading.draft.start, now);
    EXPECT_EQ(reading.draft.value, 30);

    // "500" parses as a number, but it is above the 100-pass limit, so it is still reported as a
    // problem.
    OsdEntry outOfRange{0, "09:00:00", kOsdCountMode, "0", "500", "x", "0"};
    EXPECT_EQ(ReadOsdEntry(outOfRange, now).problems, QStringList{"500"});
}

// Saving the day that equals the design's today sets the engine flag of that channel only. The
// file reads back equal to the rows in memory.
TEST_F(OsdDesignTest, SavingTodayHandsTheScheduleToTheEngineAndReadsBackIdentically)
{
    OsdDesign design(station, today);
    ASSERT_TRUE(design.showDay(1, 5, 15));
    EXPECT_TRUE(design.showsToday());
    design.add(text(QStringLiteral("早间新闻 News")));
    design.add({QTime(10, 0, 0), true, 4, false, QStringLiteral("count me")});
    design.add({QTime(11, 0, 0), false, 60, true, prog() + "ad.bmp"});
    ASSERT_TRUE(design.save());
    EXPECT_EQ(design.fileName(), osdFile(1, 5, 15));
    EXPECT_TRUE(core->channel(1).overlayScheduleSaved);
    EXPECT_FALSE(core->channel(0).overlayScheduleSaved);
    EXPECT_TRUE(design.savedToday());

    OsdSchedule readBack;
    ASSERT_TRUE(LoadOsdSchedule(readBack, osdFile(1, 5, 15)));
    EXPECT_EQ(readBack, design.rows());
    // The file is written in GBK, so the test looks for the GBK bytes of the Chinese text rather
    // than for UTF-8.
    EXPECT_TRUE(readFile(osdFile(1, 5, 15)).contains(unicodeToGbk(QStringLiteral("早间新闻"))));

    // Another day is not the engine's business.
    core->channel(1).overlayScheduleSaved = false;
    // The flag was cleared just above, so the next assertion shows whether saving 16 May sets it
    // again.
    ASSERT_TRUE(design.showDay(1, 5, 16));
    design.add(text("tomorrow"));
    ASSERT_TRUE(design.save());
    EXPECT_FALSE(core->channel(1).overlayScheduleSaved);

    // A save without a change of today hands nothing over either.
    ASSERT_TRUE(design.showDay(1, 5, 15));
    // Today is shown again but not edited, and its save leaves the flag down.
    ASSERT_TRUE(design.save());
    EXPECT_FALSE(core->channel(1).overlayScheduleSaved);
}

// After a delete, the rows are numbered again from 0, and remove returns the row to select.
// Deleting row 0 of three returns 0. Deleting the last of two returns the row before it, 0.
// Deleting the only row returns -1.
TEST_F(OsdDesignTest, DeletingRenumbersAndAnEmptyListDeletesTheFile)
{
    OsdDesign design(station, today);
    ASSERT_TRUE(design.showDay(0, 6, 1));
    for (const char *t : {"a", "b", "c"})
        design.add(text(QString::fromLatin1(t)));
    EXPECT_EQ(design.remove(0), 0);
    ASSERT_EQ(design.rows().size(), 2u);
    EXPECT_EQ(design.rows()[0].Row, 0);
    EXPECT_EQ(design.rows()[1].Row, 1);
    EXPECT_EQ(design.rows()[1].Content, QStringLiteral("c"));
    EXPECT_EQ(design.remove(1), 0) << "the row before the last one that went";
    ASSERT_TRUE(design.save());
    ASSERT_TRUE(QFileInfo::exists(osdFile(0, 6, 1)));

    EXPECT_EQ(design.remove(0), -1);
    // Saving an empty list removes the day's file instead of writing an empty one, and showing the
    // day again yields no rows.
    ASSERT_TRUE(design.save());
    EXPECT_FALSE(QFileInfo::exists(osdFile(0, 6, 1)));
    ASSERT_TRUE(design.showDay(0, 6, 1));
    EXPECT_TRUE(design.rows().empty());
}

TEST_F(OsdDesignTest, HandEditedBadRowsAreShownAndLeftAlone)
{
    // Fields are separated by tabs and lines end in CRLF; the start time comes first and the
    // seconds third. The first line holds values the entry rules would refuse.
    const QByteArray handEdited = unicodeToGbk(QStringLiteral("nine\t时间模式\tlots\t0\t0\tBad time\r\n"
                                                               "09:00:00\t次数模式\t0\t3\t0\tWelcome\r\n"));
    QDir().mkpath(prog() + "Osd/0");
    writeFile(osdFile(0, 5, 15), handEdited);
    OsdDesign design(station, today);
    ASSERT_TRUE(design.showDay(0, 5, 15));
    ASSERT_EQ(design.rows().size(), 2u);
    // Bad values are loaded as the raw strings, not corrected.
    EXPECT_EQ(design.rows()[0].StartTime, QStringLiteral("nine"));
    EXPECT_EQ(design.rows()[0].Seconds, QStringLiteral("lots"));
    // The return values are ignored here; switching away and back makes the design reload 15 May.
    design.showDay(0, 5, 16);
    design.showDay(0, 5, 15);
    EXPECT_EQ(readFile(osdFile(0, 5, 15)), handEdited) << "never rewritten unless saved";
}

// The year comes from the date given to the constructor, so 29 February is valid only with 2012.
// Every case starts with a left-over row, to show that showDay clears the rows even when it
// refuses the date. A failed showDay also makes the next save fail.
TEST_F(OsdDesignTest, DaysThatDoNotExistLoadNothing)
{
    struct Case {
        int year, month, day;
        bool valid;
    };
    for (const Case &c : {Case{2013, 2, 29, false}, Case{2012, 2, 29, true}, Case{2013, 2, 30, false}, Case{2013, 4, 31, false},
                          Case{2013, 12, 31, true}, Case{2013, 13, 1, false}}) {
        OsdDesign design(station, QDate(c.year, 6, 1));
        design.add(text("left over"));
        EXPECT_EQ(design.showDay(0, c.month, c.day), c.valid) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_TRUE(design.rows().empty());
        EXPECT_EQ(design.save(), c.valid);
    }
}

TEST_F(OsdDesignTest, DayCopiesCoverTheMonthOrTheOtherMonths)
{
    OsdDesign design(station, today);
    ASSERT_TRUE(design.showDay(0, 4, 15));
    // When the shown day has no file, nothing is copied and the report says the source is missing.
    EXPECT_TRUE(design.copyToMonth().sourceMissing) << "a missing source copies nothing";
    EXPECT_FALSE(QFileInfo::exists(osdFile(0, 4, 1)));

    design.add(text("April"));
    ASSERT_TRUE(design.save());
    const OsdCopyReport month = design.copyToMonth();
    // April's day numbers 1 to 31 without the 15th give 30 files. Day 31 is written although April
    // has only 30 days.
    EXPECT_EQ(month.written.size(), 30);
    EXPECT_TRUE(month.failed.isEmpty());
    for (int day : {1, 14, 16, 30, 31})
        EXPECT_EQ(readFile(osdFile(0, 4, day)), readFile(osdFile(0, 4, 15))) << day;
    EXPECT_FALSE(month.written.contains(osdFile(0, 4, 15))) << "the 15th itself is left untouched";

    // 11 other months times 31 day numbers gives 341 files, Feb 31 among them. 15 May is one of
    // them, and that is today, so the engine is told.
    const OsdCopyReport all = design.copyToAllMonths();
    EXPECT_EQ(all.written.size(), 11 * 31);
    EXPECT_TRUE(QFileInfo::exists(osdFile(0, 2, 31))) << "day numbers a month lacks still get a file";
    EXPECT_TRUE(QFileInfo::exists(osdFile(0, 5, 15)));
    EXPECT_TRUE(core->channel(0).overlayScheduleSaved) << "today's file was rewritten";

    // Targets are "yyyy-MM-dd" strings. A string that is no date, even one shaped like a path, and
    // a date that does not exist, both go to failed, in the order they were given.
    const OsdCopyReport dates = design.copyToDates({"2013-07-04", "../../escape", "2013-02-29"});
    EXPECT_EQ(dates.written, QStringList{osdFile(0, 7, 4)});
    EXPECT_EQ(dates.failed, (QStringList{"../../escape", "2013-02-29"}));
}

TEST_F(OsdDesignTest, ChannelCopyReplacesEveryFileOfTheTarget)
{
    QDir().mkpath(prog() + "Osd/1");
    writeFile(osdFile(1, 1, 1), "old\r\n");
    OsdDesign design(station, today);
    ASSERT_TRUE(design.showDay(0, 3, 3));
    design.add(text("March"));
    ASSERT_TRUE(design.save());
    ASSERT_TRUE(design.showDay(0, 3, 4));
    design.add(text("March 4"));
    ASSERT_TRUE(design.save());

    // Copying a channel onto itself writes nothing.
    EXPECT_TRUE(design.copyToChannel(0).written.isEmpty()) << "not to itself";
    const OsdCopyReport report = design.copyToChannel(1);
    // Both source days are copied. The target's 1 January file, which the source lacks, is
    // deleted, and the target channel's engine flag is set.
    EXPECT_EQ(report.written.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(osdFile(1, 1, 1)));
    EXPECT_EQ(readFile(osdFile(1, 3, 4)), readFile(osdFile(0, 3, 4)));
    EXPECT_TRUE(core->channel(1).overlayScheduleSaved);
}

// The channel copy writes every day before it removes any, and leaves the
// folder's other files alone.
TEST_F(OsdDesignTest, ChannelCopyRemovesNothingUntilEveryDayArrivedAndTouchesOnlySchedules)
{
    QDir().mkpath(prog() + "Osd/1");
    writeFile(osdFile(1, 1, 1), "old\r\n");
    writeFile(prog() + "Osd/1/keep.txt", "the target's own");
    OsdDesign design(station, today);
    for (int day : {3, 4}) {
        ASSERT_TRUE(design.showDay(0, 3, day));
        design.add(text("March"));
        ASSERT_TRUE(design.save());
    }
    writeFile(prog() + "Osd/0/notes.txt", "the source's own");
    // A directory at the target path makes writing that day fail.
    ASSERT_TRUE(QDir().mkpath(osdFile(1, 3, 4)));  // cannot be replaced by a file

    OsdCopyReport report = design.copyToChannel(1);
    EXPECT_EQ(report.failed, QStringList{osdFile(1, 3, 4)});
    // Because one write failed, the target's stale 1 January file is still there.
    EXPECT_EQ(readFile(osdFile(1, 1, 1)), "old\r\n") << "nothing of the target goes after a failed copy";

    ASSERT_TRUE(QDir().rmdir(osdFile(1, 3, 4)));
    report = design.copyToChannel(1);
    EXPECT_TRUE(report.failed.isEmpty());
    // Written files are reported in day order. notes.txt is not copied and keep.txt stays, since
    // only schedule files take part.
    EXPECT_EQ(report.written, (QStringList{osdFile(1, 3, 3), osdFile(1, 3, 4)}));
    EXPECT_FALSE(QFileInfo::exists(osdFile(1, 1, 1)));
    EXPECT_EQ(readFile(prog() + "Osd/1/keep.txt"), "the target's own");
    EXPECT_FALSE(QFileInfo::exists(prog() + "Osd/1/notes.txt"));
}

// A day copy replaces its target in one step: a reader (the engine loading
// today's overlays) never finds the day missing.
TEST_F(OsdDesignTest, DayCopyNeverLeavesTheTargetMissing)
{
    // The first copy makes sure the target exists before the reader starts checking, so any
    // absence counted later comes from a copy replacing the file.
    OsdDesign design(station, today);
    ASSERT_TRUE(design.showDay(0, 5, 14));
    design.add(text("morning"));
    ASSERT_TRUE(design.save());
    ASSERT_EQ(design.copyToDates({"2013-05-15"}).written.size(), 1);

    const QByteArray target = QFile::encodeName(osdFile(0, 5, 15));
    std::atomic<bool> copying{true};
    std::atomic<int> missing{0};
    // While the main thread repeats the copy 150 times, this thread polls with access(); every
    // moment the file is absent adds one to missing.
    std::thread reader([&] {
        while (copying)
            missing += ::access(target.constData(), F_OK) != 0;
    });
    for (int i = 0; i < 150; ++i)
        design.copyToDates({"2013-05-15"});
    copying = false;
    reader.join();
    EXPECT_EQ(missing, 0);
}

TEST_F(OsdDesignTest, SaveRefusesATextTheFileCannotHold)
{
    OsdDesign design(station, today);
    ASSERT_TRUE(design.showDay(0, 5, 15));
    design.add(text("good"));
    ASSERT_TRUE(design.save());
    const QByteArray saved = readFile(design.fileName());
    // The emoji has no GBK encoding, so the save is refused. unsavable names the row (1, the
    // second row) and the character, and the file keeps the last saved bytes.
    design.add(text("party 🎉"));
    EXPECT_FALSE(design.save());
    ASSERT_TRUE(design.unsavable().has_value());
    EXPECT_EQ(design.unsavable()->row, 1);
    EXPECT_EQ(design.unsavable()->character, QStringLiteral("🎉"));
    EXPECT_EQ(readFile(design.fileName()), saved);
}
