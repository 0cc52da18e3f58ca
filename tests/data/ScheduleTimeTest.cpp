/*
 * Checks how ComputeTimes fills each schedule row's start and end columns from its mode, fixed
 * time, length and offset. It also checks how the helpers it depends on parse, format and classify
 * time text. Each test builds rows with listOf, which appends the end row, runs ComputeTimes on
 * the list in place, and reads the results back as column texts or entry fields. A returned
 * ScheduleTimeError means a cell could not be read and names its row and column.
 */
#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char *mode;
    const char *fixed;
    const char *length;
    const char *offset;
};

// Every row starts with StartTime 00:00:00, so a row that ComputeTimes gives no start, such as an
// end-mode row, still reads 00:00:00 afterwards.
ProgramSchedule listOf(std::initializer_list<Row> rows)
{
    ProgramSchedule list;
    for (const Row &r : rows) {
        ScheduleEntry e;
        e.Name = QStringLiteral("clip");
        e.Mode = QString::fromUtf8(r.mode);
        e.FixedTime = QString::fromUtf8(r.fixed);
        e.Duration = QString::fromUtf8(r.length);
        e.Offset = QString::fromUtf8(r.offset);
        e.StartTime = QStringLiteral("00:00:00");
        list.push_back(e);
    }
    // The end row goes last; column() leaves it out, and the worked example checks it is still an
    // end row after computing.
    AppendEndRow(list, false);
    return list;
}

QStringList column(const ProgramSchedule &list, ScheduleEntry::Column c)
{
    QStringList texts;
    // i + 1 < size stops before the last entry, which is the end row appended by listOf.
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        texts << list[i].column(c);
    return texts;
}

}  // namespace

TEST(ComputeTimes, WorkedExample)
{
    ProgramSchedule list = listOf({
        {"☉定时播出", "08:00:00", "00:10:00", "0"},
        {"顺播", "", "00:05:00", "0"},
        {"插播", "", "00:01:00", "30"},
        {"▲跟播", "", "00:02:00", "0"},
        {"顺播", "", "00:01:00", "0"},
    });
    // Trace: the fixed row runs 08:00:00 to 08:10:00, and a running clock then adds each row's
    // length, giving every end (08:15, 08:16, 08:18, 08:19). The insert starts 30 s after the row
    // before it starts (08:10:00 + 30 = 08:10:30), the follow row starts when the insert finishes
    // (08:10:30 + 1:00 = 08:11:30), and the last sequential row starts at the clock, 08:18:00.
    ASSERT_FALSE(ComputeTimes(list).has_value());
    EXPECT_EQ(column(list, ScheduleEntry::ColStartTime),
              QStringList({"08:00:00", "08:10:00", "08:10:30", "08:11:30", "08:18:00"}));
    EXPECT_EQ(column(list, ScheduleEntry::ColEndTime),
              QStringList({"08:10:00", "08:15:00", "08:16:00", "08:18:00", "08:19:00"}));
    // Row is renumbered to each entry's index, the end row included.
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].Row, int(i));
    EXPECT_TRUE(list.back().isEndRow()) << "the end row is never computed";
}

TEST(ComputeTimes, InsertsMeasureFromTheRowBefore)
{
    // An insert after an insert counts from the earlier insert's start less its offset;
    // an insert after a follow row from that row's end.
    ProgramSchedule list = listOf({
        {"☉定时播出", "10:00:00", "00:10:00", "0"},
        {"插播", "", "00:01:00", "60"},
        {"插播", "", "00:01:00", "90"},
        {"▲跟播", "", "00:02:00", "0"},
        {"插播", "", "00:00:30", "15"},
        {"不播", "", "00:03:00", "0"},
        {"插播", "", "00:00:10", "5"},
    });
    ASSERT_FALSE(ComputeTimes(list).has_value());
    // Rows 1 and 2 both count from 10:00:00 (10:01:00 - 60 + 90 = 10:01:30); the follow row ends
    // at 10:02:30 + 2:00 = 10:04:30, so row 4 starts at 10:04:45; the not-played row keeps
    // 00:00:00.
    EXPECT_EQ(column(list, ScheduleEntry::ColStartTime), QStringList({"10:00:00", "10:01:00", "10:01:30", "10:02:30",
                                                                      "10:04:45", "00:00:00", "10:04:45"}));
    // The clock stands at 10:14:30 after row 4, then 10:14:30 + 3:00 + 0:10 = 10:17:40.
    EXPECT_EQ(list[6].EndTime, QStringLiteral("10:17:40")) << "every row's length counts, rows not played included";
}

TEST(ComputeTimes, SequenceWrapsPastMidnight)
{
    // 23:50:00 + 20:00 wraps to 00:10:00, and the sequential row carries on from the wrapped time.
    ProgramSchedule list = listOf({{"☉定时播出", "23:50:00", "00:20:00", "0"}, {"顺播", "", "00:05:00", "0"}});
    ASSERT_FALSE(ComputeTimes(list).has_value());
    EXPECT_EQ(list[0].EndTime, QStringLiteral("00:10:00"));
    EXPECT_EQ(list[1].StartTime, QStringLiteral("00:10:00"));
    EXPECT_EQ(list[1].EndTime, QStringLiteral("00:15:00"));
}

TEST(ComputeTimes, FollowPastMidnightKeepsCountingAndReadsBack)
{
    // FormatSeconds does not wrap; a later insert still reads the 24:xx start.
    ProgramSchedule list = listOf({
        {"☉定时播出", "23:59:00", "00:02:00", "0"},
        {"▲跟播", "", "00:01:00", "0"},
        {"插播", "", "00:00:10", "20"},
    });
    ASSERT_FALSE(ComputeTimes(list).has_value());
    // The follow row starts at 23:59:00 + 2:00, kept as 24:01:00; the insert counts from that
    // row's end, 24:02:00, plus 20 s, while its end, 24:02:10 on the clock, is shown wrapped as
    // 00:02:10.
    EXPECT_EQ(list[1].StartTime, QStringLiteral("24:01:00"));
    EXPECT_EQ(list[2].StartTime, QStringLiteral("24:02:20"));
    EXPECT_EQ(list[2].EndTime, QStringLiteral("00:02:10"));
}

TEST(ComputeTimes, UnknownModeCountsAsEndButAddsItsLength)
{
    ProgramSchedule list = listOf({
        {"☉定时播出", "08:00:00", "00:10:00", "0"},
        {"乱码", "", "00:05:00", "0"},
        {"顺播", "", "00:01:00", "0"},
    });
    ASSERT_FALSE(ComputeTimes(list).has_value());
    // ModeIndex gives the unknown word index 6, the same as the end word, so the row gets no
    // start, yet its 5:00 still moves the clock from 08:10:00 to 08:15:00.
    EXPECT_EQ(list[1].StartTime, QStringLiteral("00:00:00")) << "an end-mode row keeps its start";
    EXPECT_EQ(list[2].StartTime, QStringLiteral("08:15:00"));
}

TEST(ComputeTimes, FirstRowInsertOrFollowStartsLikeASequentialRow)
{
    for (const char *mode : {"插播", "▲跟播"}) {
        // With no fixed row before them, both modes start at 00:00:00, and the 30 s offset plays
        // no part in row 0's start.
        ProgramSchedule list = listOf({{mode, "", "00:01:00", "30"}, {"顺播", "", "00:01:00", "0"}});
        ASSERT_FALSE(ComputeTimes(list).has_value()) << mode;
        EXPECT_EQ(list[0].StartTime, QStringLiteral("00:00:00")) << mode;
        EXPECT_EQ(list[1].StartTime, QStringLiteral("00:01:00")) << mode;
    }
}

TEST(ComputeTimes, BadTimeTextIsReportedNotThrown)
{
    struct Case {
        std::initializer_list<Row> rows;
        int row;
        ScheduleEntry::Column column;
    };
    // Each case names the one cell expected to fail. 25:00:00 is refused as a fixed time although
    // ParseSeconds alone reads it as 90000 s. An empty length is an error, not zero. 35999999
    // equals kMaxScheduleSeconds (9999:59:59) yet is refused as an offset. In the last case,
    // 9999:00:00 is a length ParseSeconds accepts, and the error still lands on row 0's length.
    const Case cases[] = {
        {{{"☉定时播出", "8 o'clock", "00:10:00", "0"}}, 0, ScheduleEntry::ColFixedTime},
        {{{"☉定时播出", "25:00:00", "00:10:00", "0"}}, 0, ScheduleEntry::ColFixedTime},
        {{{"☉定时播出", "08:00:00", "00:10:00", "0"}, {"顺播", "", "ten minutes", "0"}}, 1, ScheduleEntry::ColDuration},
        {{{"☉定时播出", "08:00:00", "00:10:00", "0"}, {"顺播", "", "", "0"}}, 1, ScheduleEntry::ColDuration},
        {{{"☉定时播出", "08:00:00", "00:10:00", "0"}, {"插播", "", "00:01:00", "x"}}, 1, ScheduleEntry::ColOffset},
        // Times too large for the counters are refused, not wrapped.
        {{{"☉定时播出", "08:00:00", "00:10:00", "0"}, {"顺播", "", "999999:00:00", "0"}}, 1, ScheduleEntry::ColDuration},
        {{{"☉定时播出", "08:00:00", "00:10:00", "0"}, {"插播", "", "00:01:00", "9223372036854775807"}}, 1, ScheduleEntry::ColOffset},
        {{{"☉定时播出", "08:00:00", "00:10:00", "0"}, {"插播", "", "00:01:00", "-99999999999"}}, 1, ScheduleEntry::ColOffset},
        {{{"☉定时播出", "08:00:00", "00:10:00", "0"}, {"插播", "", "00:01:00", "35999999"}}, 1, ScheduleEntry::ColOffset},
        {{{"☉定时播出", "08:00:00", "9999:00:00", "0"}, {"▲跟播", "", "00:01:00", "0"}}, 0, ScheduleEntry::ColDuration},
    };
    for (const Case &c : cases) {
        ProgramSchedule list = listOf(c.rows);
        const std::optional<ScheduleTimeError> error = ComputeTimes(list);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->row, c.row);
        EXPECT_EQ(error->column, c.column);
        // The message quotes the cell's text, so a user can see what failed to read.
        EXPECT_TRUE(error->message().contains(error->text));
    }
    ProgramSchedule list = listOf({{"☉定时播出", "08:00:00", "00:10:00", "0"}, {"顺播", "", "bad", "0"}});
    // The returned error is ignored here; only the rows written before it are checked.
    ComputeTimes(list);
    EXPECT_EQ(list[0].EndTime, QStringLiteral("08:10:00")) << "rows before the fault are computed";
}

TEST(ScheduleTime, ModeWords)
{
    // Matching is exact: an empty word, a trailing space or a word missing its leading mark all
    // fall to 6, the same index as the end word.
    const std::pair<const char *, int> cases[] = {
        {"☉定时播出", 0}, {"☉定时插播", 1}, {"顺播", 2}, {"插播", 3}, {"▲跟播", 4}, {"不播", 5},
        {"结束", 6},      {"定时转播", 7},  {"", 6},     {"顺播 ", 6}, {"定时播出", 6},
    };
    for (const auto &[word, index] : cases)
        EXPECT_EQ(ModeIndex(QString::fromUtf8(word)), index) << word;
}

TEST(ScheduleTime, FormatsAndParses)
{
    // 86400 + 3600 + 60 + 1 = 90061 s prints as 25:01:01, because hours go past 24 with no wrap.
    EXPECT_EQ(FormatSeconds(86400 + 3600 + 60 + 1), QStringLiteral("25:01:01"));
    EXPECT_EQ(FormatSeconds(65535), QStringLiteral("18:12:15"));
    // Milliseconds are dropped: 1*3600 + 2*60 + 3 = 3723.
    EXPECT_EQ(SecondsOfDay(QTime(1, 2, 3, 999)), 3723);
    const QDateTime moment(QDate(2013, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(FormatDateOrTime(true, moment), QStringLiteral("2013-03-05"));
    EXPECT_EQ(FormatDateOrTime(false, moment), QStringLiteral("07:08:09"));
    EXPECT_EQ(FormatStamp(QTime(23, 0, 1), QDate(2014, 12, 31)), QStringLiteral("2014-12-31 23:00:01"));

    // Hours and minutes alone are enough and single digits pass; surrounding spaces are trimmed,
    // and a fractional second is dropped rather than rounded.
    EXPECT_EQ(ParseTimeOfDay(QStringLiteral("8:5")), QTime(8, 5));
    EXPECT_EQ(ParseTimeOfDay(QStringLiteral(" 08:00:00.500 ")), QTime(8, 0, 0, 0));
    // Refused: no text, a single field, hour 24, minute 60, four fields, a sign or a non-digit.
    for (const char *bad : {"", "8", "24:00:00", "08:60:00", "08:00:00:00", "-1:00:00", "08:0a:00"})
        EXPECT_FALSE(ParseTimeOfDay(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(ParseSeconds(QStringLiteral("25:01:01")), 90061);
    // 9999*3600 + 59*60 + 59 = 35999999 s is the limit; any five-digit hour count fails.
    EXPECT_EQ(ParseSeconds(QStringLiteral("9999:59:59")), kMaxScheduleSeconds);
    for (const char *tooLong : {"10000:00:00", "596524:00:00", "999999:59:59"})
        EXPECT_FALSE(ParseSeconds(QString::fromLatin1(tooLong)).has_value()) << tooLong;
}

TEST(ScheduleTime, ValidDateOfTheCurrentYear)
{
    QDate date;
    // February 30 is refused in leap and common years alike; on success the date is stored through
    // the reference argument.
    for (int year : {2012, 2013, 2000, 1900, 2100})
        EXPECT_FALSE(ValidDate(year, 2, 30, date)) << year;
    EXPECT_TRUE(ValidDate(2012, 2, 29, date));
    EXPECT_EQ(date, QDate(2012, 2, 29));
    // Leap years follow the Gregorian rule: 2000 has a 29 February, while 1900 and 2013 do not.
    EXPECT_TRUE(ValidDate(2000, 2, 29, date));
    EXPECT_FALSE(ValidDate(2013, 2, 29, date));
    EXPECT_FALSE(ValidDate(1900, 2, 29, date));
    EXPECT_FALSE(ValidDate(2013, 13, 1, date));
}
