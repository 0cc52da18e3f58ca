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

// A run that stayed up this long ends a series of unclean stops in a row.
constexpr qint64 kSteadyRunMs = 10 * 60 * 1000;

// How long a start under the service manager waits before it goes on, after
// the given number of unclean stops in a row (each run shorter than
// kSteadyRunMs): nothing for the first three, whose restart the service
// manager already spaces a second apart; then 5 s, doubling up to a minute.
// The service manager keeps restarting a station that cannot stay up, and
// this keeps those restarts from taking the machine.
qint64 RestartDelayMs(int uncleanStopsInARow);

// How the first start after an unclean stop joins its entry, given how far it
// would have played by now and the length of the opened clip (0: unknown).
enum class JoinAction { FromStart, SeekTo, NextEntry };
JoinAction DecideJoin(qint64 positionMs, qint64 lengthMs);
