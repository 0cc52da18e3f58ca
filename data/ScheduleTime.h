#pragma once

#include "data/ScheduleList.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The time rules of the schedules and the date and time texts used with them.

// Index 0..7 of a mode word; 6 ("结束") for any other text, the empty text included.
int ModeIndex(const QString &word);

// The day month/day of the given year, when it exists.
bool ValidDate(int year, int month, int day, QDate &date);

// "hh:mm:ss" of whole seconds; hours are not reduced modulo 24 ("25:01:01").
QString FormatSeconds(int seconds);
// Seconds since midnight; milliseconds are dropped.
int SecondsOfDay(const QTime &time);

QString FormatDateOrTime(bool dateWanted, const QDateTime &value);
// "yyyy-mm-dd hh:mm:ss" from the date of one value and the time of another.
QString FormatStamp(const QTime &time, const QDate &date);

// A time of day as operators and the schedule files write it: "h:m" or
// "h:m:s", optionally with ".zzz" milliseconds, hours 0 to 23.
std::optional<QTime> ParseTimeOfDay(const QString &text);
// Seconds of a length or of a computed start written "h:m[:s]". Unlike a time
// of day the hours may pass 23, so texts made by FormatSeconds read back, up
// to kMaxScheduleSeconds; a longer time does not parse.
std::optional<int> ParseSeconds(const QString &text);

// The longest length, offset or computed start a schedule may hold (9999:59:59).
// Far above any real day, and low enough that sums of a few never leave an int.
inline constexpr int kMaxScheduleSeconds = 9999 * 3600 + 59 * 60 + 59;

// A column of one row that holds no valid time (a hand-edited file).
struct ScheduleTimeError {
    int row = 0;
    ScheduleEntry::Column column = ScheduleEntry::ColDuration;
    QString text;

    QString message() const;
};

// Renumbers the rows and fills StartTime and EndTime of every row before the
// end row. Stops at the first column that does not parse and reports it; the
// rows before it are computed, the rows from it on keep their old times.
//
// A first row in insert or follow mode has no row to measure from and starts
// like a sequential row. Starts of insert and follow rows are not wrapped at
// midnight ("24:01:00") and read back as they were written, so a chain of
// them keeps counting past midnight; an insert that would start before
// midnight of the day starts at 00:00:00.
std::optional<ScheduleTimeError> ComputeTimes(ProgramSchedule &list);
