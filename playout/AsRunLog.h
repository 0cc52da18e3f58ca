#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct Station;

// How a clip left the air. Every ending the as-run log can show is listed here.
enum class AsRunEnding {
    PlayedOut,           // its last frame went to air
    CutByTimedEntry,     // a timed schedule entry took the air
    StoppedByOperator,   // a stop, another clip started by hand, the engine switched, the program closed
    StoppedAtDailyStop,  // the channel's daily stop time
    FailedToOpen,        // nothing of it went to air
    Interrupted,         // the station stopped uncleanly (killed, crashed, hung, power lost) while it was on air
    SkippedAfterStops,   // not played: it was on air at two unclean stops within a minute
    WatchAlarm,          // not a clip: an alarm of the on-air watch over the clip named, from its fault's start to its end
};

// What asked for the clip: a row of today's schedule or an entry of the manual playlist.
enum class AsRunSource { Schedule, Playlist };

// One line of the as-run log: a clip that went to air (or failed to).
struct AsRunEntry {
    QDateTime firstFrame;  // for a clip that failed to open: when it was tried
    QDateTime lastFrame;
    QString name;
    QString file;
    AsRunSource source = AsRunSource::Playlist;
    int row = -1;
    QString setTime;  // the set time of a timed schedule entry; empty otherwise
    AsRunEnding ending = AsRunEnding::PlayedOut;
    int attempts = 1;  // a clip that failed to open: the failed opens the line stands for
};

QString AsRunEndingText(AsRunEnding ending);

// The channel's logs live in a folder of their own, where no copy or save of
// a schedule reaches them: <program directory>/AsRun/<channel>/yyyy-mm-dd.asrun.csv
QString AsRunFolder(const Station &station, int channel);
QString AsRunFileName(const Station &station, int channel, const QDate &day);

// Earlier versions kept the logs in the channel's schedule folder. Moves every
// log found there into the channel's as-run folder; a log of the same day
// already there gets the old one's lines appended. Run once at start, before
// anything is logged. The logs it could not move, which stay where they were.
QStringList MoveAsRunLogsOutOfScheduleFolders(const Station &station);

// The header line and one entry's line of the log (UTF-8, CSV quoting, CR LF).
QByteArray AsRunHeader();
QByteArray AsRunLine(const AsRunEntry &entry);

// Appends the entry in one write and flushes it to the disk, so a crash loses
// at most the clip on air. A new file gets the header first; a last line torn
// by a crash is ended before the new one. False when the file cannot be written.
bool AppendAsRun(const QString &path, const AsRunEntry &entry);
