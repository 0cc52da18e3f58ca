#pragma once

#include "data/ScheduleList.h"
#include "data/StationRecords.h"
#include "playout/PlayRequest.h"

#include <QDateTime>
#include <QList>

#include <vector>

// The automatic schedule's decisions, as plain functions of the day's lists.

// One start point per timed row ("☉定时播出", "☉定时插播") of today's program
// schedule. Rows up to boundaryRow (the entry already played) are born spent.
std::vector<TScheduleGroup> ProgramStartPoints(const ProgramSchedule &list, const QDate &today, int boundaryRow,
                                               const QDateTime &now);
// One start point per overlay row, at its time today.
std::vector<TScheduleGroup> OsdStartPoints(const OsdSchedule &list, const QDate &today);

// A start point at the given stamp ("yyyy-mm-dd hh:mm:ss"; empty: never due).
TScheduleGroup MakeStartPoint(const QString &stamp, int row);
// Due from its time up to 3 seconds after it, inclusive.
bool StartPointDue(const TScheduleGroup &point, qint64 nowMs);
inline bool StartPointDue(const TScheduleGroup &point, const QDateTime &now)
{
    return StartPointDue(point, now.toMSecsSinceEpoch());
}
// A spent start point carries yesterday's date, so it is never due again.
void SpendStartPoint(TScheduleGroup &point, const QDateTime &now);

// The play queue of a block that starts at row; started tells whether
// something that starts a block was taken. Rows up to currentEntry are not
// queued. A track that is not a whole number (a hand-edited file) reads as 0.
struct PlayQueueBuild {
    bool started = false;
    QList<PlayRequest> requests;
};
PlayQueueBuild BuildPlayQueue(const ProgramSchedule &list, int row, bool resume, int currentEntry);

// The row on air at the time of day t, or -1; resumeEntry becomes the last
// timed row at or before it.
int FindEntryOnAir(const ProgramSchedule &list, const QTime &t, int &resumeEntry);

// The corner caption's font size for a horizontal caption: by its length in bytes.
int CornerFontSize(const QString &text);
// A vertical caption: every run of printable ASCII one line, every other character a line of its own.
QString VerticalCornerText(const QString &text);
