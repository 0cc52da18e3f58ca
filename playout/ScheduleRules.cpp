/*
 * Plain schedule decisions: turning program and overlay rows into start points with a due time in
 * milliseconds, building a block's play queue, finding the row on air at a time of day, and
 * shaping corner captions. A start point is spent by giving it yesterday's date, which
 * StartPointDue never finds due again.
 */
#include "playout/ScheduleRules.h"

#include "data/ScheduleTime.h"
#include "platform/GbkText.h"

namespace {

PlayRequest request(const ScheduleEntry &entry)
{
    bool ok = false;
    const int track = entry.Balance.trimmed().toInt(&ok);
    // Text fields are trimmed before use.
    return PlayRequest{entry.Row, ok ? track : 0, entry.ClipOsd.trimmed(), entry.FileName.trimmed()};
}

}  // namespace

std::vector<TScheduleGroup> ProgramStartPoints(const ProgramSchedule &list, const QDate &today, int boundaryRow,
                                               const QDateTime &now)
{
    std::vector<TScheduleGroup> points;
    // The last row is the end row and never gets a start point, so a list shorter than two rows
    // has none.
    if (list.size() < 2)
        return points;
    const QString spent = FormatStamp(now.time(), today.addDays(-1));
    for (int r = 0; r + 1 < int(list.size()); ++r) {
        const int mode = ModeIndex(list[std::size_t(r)].Mode);
        if (mode != ModeTimedStart && mode != ModeTimedInsert)
            continue;
        // A fixed time that does not read (a hand-edited file) gives a start point that is never due.
        const std::optional<QTime> fixed = ParseTimeOfDay(list[std::size_t(r)].FixedTime);
        // Rows up to boundaryRow get the spent stamp. Other rows get their fixed time today, or an
        // empty stamp if it does not read.
        const QString start = r <= boundaryRow ? spent : fixed ? FormatStamp(*fixed, today) : QString();
        points.push_back(MakeStartPoint(start, r));
    }
    return points;
}

std::vector<TScheduleGroup> OsdStartPoints(const OsdSchedule &list, const QDate &today)
{
    std::vector<TScheduleGroup> points;
    for (int r = 0; r < int(list.size()); ++r) {
        // A row whose time does not read is never due.
        const std::optional<QTime> time = ParseTimeOfDay(list[std::size_t(r)].StartTime);
        points.push_back(MakeStartPoint(time ? FormatStamp(*time, today) : QString(), r));
    }
    return points;
}

TScheduleGroup MakeStartPoint(const QString &stamp, int row)
{
    TScheduleGroup point{stamp, row, std::nullopt};
    // An empty or malformed stamp does not parse, which leaves dueMs empty.
    const QDateTime start = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (start.isValid())
        point.dueMs = start.toMSecsSinceEpoch();
    return point;
}

bool StartPointDue(const TScheduleGroup &point, qint64 nowMs)
{
    if (!point.dueMs)
        return false;
    // Example: a point due at 10:00:00.000 is due on a tick at 10:00:02.900 (after is 2900), but a
    // tick at 10:00:03.100 is past the window, and the point is missed.
    const qint64 after = nowMs - *point.dueMs;
    return after >= 0 && after <= 3000;
}

void SpendStartPoint(TScheduleGroup &point, const QDateTime &now)
{
    point = MakeStartPoint(FormatStamp(now.time(), now.date().addDays(-1)), point.EntryIndex);
}

PlayQueueBuild BuildPlayQueue(const ProgramSchedule &list, int row, bool resume, int currentEntry)
{
    PlayQueueBuild build;
    const int last = int(list.size()) - 2;  // the end row is never queued
    for (int r = std::max(row, 0); r <= last; ++r) {
        const ScheduleEntry &entry = list[std::size_t(r)];
        const int mode = ModeIndex(entry.Mode);
        // The first timed start opens the block, and a second timed start ends the queue. Sequence
        // rows join only after that opening, or at once when resuming. Other modes are passed
        // over. Example: timed 0, sequence 1 and 2, timed 3. From row 0 with currentEntry -1 this
        // queues 0, 1, 2; with currentEntry 1 it queues only 2.
        if (mode == ModeTimedStart) {
            if (build.started)
                break;
            if (r > currentEntry)
                build.requests << request(entry);
            build.started = true;
        } else if (mode == ModeSequence && (resume || build.started)) {
            if (r > currentEntry)
                build.requests << request(entry);
            if (resume)
                build.started = true;
        }
    }
    return build;
}

int FindEntryOnAir(const ProgramSchedule &list, const QTime &t, int &resumeEntry)
{
    const int now = SecondsOfDay(t);
    for (int r = 0; r + 1 < int(list.size()); ++r) {
        const ScheduleEntry &entry = list[std::size_t(r)];
        // This is set before the on-air test, so it can be the returned row itself. If no row has
        // a fixed time, it stays as passed in.
        if (!entry.FixedTime.isEmpty())
            resumeEntry = r;
        const std::optional<int> start = ParseSeconds(entry.StartTime);
        const std::optional<int> end = ParseSeconds(entry.EndTime);
        // The interval is half-open, so a row ending at 10:00:00 is off air at 10:00:00. A row
        // whose times do not read is passed over, and the first match wins.
        if (start && end && *start <= now && now < *end)
            return r;
    }
    return -1;
}

int CornerFontSize(const QString &text)
{
    const qsizetype bytes = unicodeToGbk(text).size();
    // The length is in GBK bytes. Example: 8 bytes give 20, 12 give 18, 13 or more give 15.
    return bytes < 9 ? 20 : bytes < 13 ? 18 : 15;
}

QString VerticalCornerText(const QString &text)
{
    QStringList lines;
    QString run;
    for (const QChar c : text) {
        // Printable ASCII builds up one line. A space or control character ends it and is dropped,
        // and a character above 127 is a line of its own. Example: "AB 中C" becomes "AB", "中", "C".
        if (c.unicode() >= 33 && c.unicode() <= 126) {
            run += c;
            continue;
        }
        if (!run.isEmpty())
            lines << run;
        run.clear();
        if (c.unicode() > 127)
            lines << QString(c);
    }
    if (!run.isEmpty())
        lines << run;
    // Lines are joined with CRLF.
    return lines.join(QStringLiteral("\r\n"));
}
