#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

// What a channel had on air, as the run record keeps it across a crash.
struct EntryOnAir {
    enum class Source { Schedule, Manual };
    Source source = Source::Schedule;
    QString date;         // the schedule's day (yyyy-MM-dd); empty for the manual playlist
    int row = -1;         // the schedule row; for the manual playlist only informative
    QString file;
    QString name;         // as the as-run log shows it
    QDateTime startedAt;  // when its position was 0

    // The same entry of the same list; manual rows move, so only their file counts.
    bool sameEntry(const EntryOnAir &other) const;
};

// Unclean stops on one entry, oldest first: the entry is skipped once it has
// stopped the station twice within a minute.
bool IsCrashLoop(const std::vector<QDateTime> &stopsOnEntry);

// How the first start after an unclean stop joins its entry, given how far it
// would have played by now and the length of the opened clip (0: unknown).
enum class JoinAction { FromStart, SeekTo, NextEntry };
JoinAction DecideJoin(qint64 positionMs, qint64 lengthMs);
