#pragma once

#include "data/ScheduleList.h"
#include "data/Station.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The per-day schedule files of a channel: "DB/<k>/yyyy-mm-dd.lst" (program)
// and "Osd/<k>/yyyy-mm-dd.osd" (overlay) under the program directory. GBK
// text, one row a line, fields separated by TAB, every line ending in CR LF.
// Saves replace the whole file (temporary file, then rename), so a crash or a
// full disk leaves the old schedule whole.

// The file of a channel for month/day of today's year (today's month and day
// with useToday). ext ".lst" (any letter case) names a program schedule, any
// other extension an overlay schedule; it is appended as given.
QString ScheduleFileName(const Station &station, int channel, int month, int day, bool useToday, const QString &ext,
                         const QDate &today);

// A schedule file's own name, "yyyy-mm-dd" and the extension (in any letter
// case), of any year; the other files of a schedule folder are not schedules.
bool IsScheduleFileName(const QString &fileName, const QString &ext);

// A text a schedule file cannot hold: GBK lacks one of its characters, which
// would be written as '?'. row is its row in the list, -1 for a lone text.
struct UnsavableText {
    int row = -1;
    QString text;
    QString character;
};
std::optional<UnsavableText> FindUnsavableText(const QStringList &texts, int row = -1);
std::optional<UnsavableText> FindUnsavableText(const ProgramSchedule &list);
std::optional<UnsavableText> FindUnsavableText(const OsdSchedule &list);

// Clears the list and reads the file into it, without the end row; false when there is no file to read.
bool LoadProgramSchedule(ProgramSchedule &list, const QString &path);
void AppendEndRow(ProgramSchedule &list, bool clearFirst);
// Writes every row but the end row. A row without a fixed time carries the
// moment of the save in its place, so no field of a line is ever empty.
// Both savers refuse a list holding an unsavable text and leave the file as it was.
bool SaveProgramSchedule(const ProgramSchedule &list, const QString &path, const QDateTime &now);

// A line with fewer than six fields keeps "0" for the seconds, passes and kind
// it lacks and shows what is left of it as text, never as a picture.
bool LoadOsdSchedule(OsdSchedule &list, const QString &path);
bool SaveOsdSchedule(const OsdSchedule &list, const QString &path);
