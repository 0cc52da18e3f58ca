/*
 * Keeps a CSV log for each channel and day of what went to air. AsRunLine formats each entry, and
 * AppendAsRun adds it to the file with O_APPEND followed by fdatasync. An empty file gets the
 * header first, and a torn last line is ended with CR LF before the new one.
 * MoveAsRunLogsOutOfScheduleFolders moves logs named yyyy-MM-dd.asrun.csv from each channel's
 * schedule folder into AsRun/<channel>/ under the program directory. When a log for the same day
 * is already there, the two are merged.
 */
#include "playout/AsRunLog.h"

#include "data/ScheduleFiles.h"
#include "data/Station.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString timeText(const QDateTime &t)
{
    // An invalid time gives an empty field, for example a lastFrame that was never set.
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString();
}

QString csvField(const QString &text)
{
    // Only text that holds a comma, quote, CR or LF is quoted. Quotes inside it are doubled, so
    // a"b becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        // A short write loops to send the rest, while an error returns false even though part of
        // the bytes may already be in the file.
        if (n < 0)
            return false;
        done += n;
    }
    return true;
}

// True when the file's last byte ends a line (or the file is empty).
bool endsWithNewline(int fd, off_t size)
{
    if (size == 0)
        return true;
    char last = 0;
    // pread reads at an offset without moving the file position.
    return ::pread(fd, &last, 1, size - 1) == 1 && last == '\n';
}

bool readAll(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // readAll alone cannot tell an empty file from a failed read, so the device's error state is
    // checked as well.
    return file.error() == QFileDevice::NoError;
}

// Moves an old log to its new place; when that day already has a log there,
// the old one's entries are appended to it and the old file removed.
bool moveLog(const QString &from, const QString &to)
{
    // When that day has no log yet, a rename moves the old log as a whole.
    if (!QFileInfo::exists(to))
        return QFile::rename(from, to);
    QByteArray kept;
    QByteArray old;
    if (!readAll(to, kept) || !readAll(from, old))
        return false;
    // The old log loses its header only when it is appended to a non-empty log.
    if (!kept.isEmpty()) {
        if (old.startsWith(AsRunHeader()))
            old.remove(0, AsRunHeader().size());
        if (!kept.endsWith('\n'))
            kept += "\r\n";
    }
    // If either the merged write or the removal fails, the old log is reported as not moved.
    return WriteFileAtomically(to, kept + old) && QFile::remove(from);
}

}  // namespace

QString AsRunEndingText(AsRunEnding ending)
{
    switch (ending) {
    case AsRunEnding::PlayedOut:
        return QStringLiteral("played out");
    case AsRunEnding::CutByTimedEntry:
        return QStringLiteral("cut by timed entry");
    case AsRunEnding::StoppedByOperator:
        return QStringLiteral("stopped by operator");
    case AsRunEnding::StoppedAtDailyStop:
        return QStringLiteral("stopped at daily stop");
    case AsRunEnding::FailedToOpen:
        return QStringLiteral("failed to open");
    case AsRunEnding::Interrupted:
        return QStringLiteral("interrupted by an unclean stop");
    case AsRunEnding::SkippedAfterStops:
        return QStringLiteral("skipped after two unclean stops");
    case AsRunEnding::WatchAlarm:
        return QStringLiteral("alarm");
    }
    // This is reached only for a value outside the listed cases.
    return QString();
}

QString AsRunFolder(const Station &station, int channel)
{
    // programDir is joined without a separator, so it needs to end with one.
    return station.paths.programDir + QStringLiteral("AsRun/%1/").arg(channel);
}

QString AsRunFileName(const Station &station, int channel, const QDate &day)
{
    return AsRunFolder(station, channel) + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".asrun.csv");
}

QStringList MoveAsRunLogsOutOfScheduleFolders(const Station &station)
{
    // Only names made of four, two and two digits match; the dates in them are not checked, and
    // other files are left where they are.
    static const QRegularExpression logName(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}\\.asrun\\.csv$"));
    QStringList stayed;
    for (int c = 0; c < int(station.channels.size()); ++c) {
        // Only the folder part of this sample schedule file name is used.
        const QDir schedules(QFileInfo(ScheduleFileName(station, c, 1, 1, false, QStringLiteral(".lst"), QDate(2000, 1, 1))).path());
        const QString folder = AsRunFolder(station, c);
        for (const QString &name : schedules.entryList(QDir::Files, QDir::Name)) {
            if (!logName.match(name).hasMatch())
                continue;
            const QString from = schedules.filePath(name);
            // If making the folder or moving the log fails, that log's path is added to stayed,
            // and the loop goes on to the rest.
            if (!QDir().mkpath(folder) || !moveLog(from, folder + name))
                stayed << from;
        }
    }
    return stayed;
}

QByteArray AsRunHeader()
{
    // Eight columns, in the same order AsRunLine writes them.
    return QByteArrayLiteral("First frame,Last frame,Name,File,Source,Row,Set time,Ending\r\n");
}

QByteArray AsRunLine(const AsRunEntry &entry)
{
    // Source and ending are fixed words and are not quoted. A failed open that stands for 3
    // attempts reads "failed to open (3 attempts)".
    const QStringList fields{timeText(entry.firstFrame),
                             timeText(entry.lastFrame),
                             csvField(entry.name),
                             csvField(entry.file),
                             entry.source == AsRunSource::Schedule ? QStringLiteral("schedule") : QStringLiteral("playlist"),
                             QString::number(entry.row),
                             csvField(entry.setTime),
                             entry.attempts > 1 ? QStringLiteral("%1 (%2 attempts)").arg(AsRunEndingText(entry.ending)).arg(entry.attempts)
                                                : AsRunEndingText(entry.ending)};
    return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

bool AppendAsRun(const QString &path, const AsRunEntry &entry)
{
    // If the folder cannot be made, this shows up as open failing.
    QDir().mkpath(QFileInfo(path).path());
    // O_APPEND puts every write at the current end of the file, and 0644 applies only when the
    // file is new.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok) {
        // Size 0 means a new or emptied file, so the header goes first.
        QByteArray bytes;
        if (info.st_size == 0)
            bytes = AsRunHeader();
        else if (!endsWithNewline(fd, info.st_size))
            bytes = "\r\n";
        bytes += AsRunLine(entry);
        // The prefix and the line go together in one buffer, and true comes back only after
        // fdatasync has pushed the data to disk.
        ok = writeAll(fd, bytes) && ::fdatasync(fd) == 0;
    }
    ::close(fd);
    return ok;
}
