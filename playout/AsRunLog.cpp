#include "playout/AsRunLog.h"

#include "data/ScheduleFiles.h"
#include "data/Station.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString();
}

QString csvField(const QString &text)
{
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
    return ::pread(fd, &last, 1, size - 1) == 1 && last == '\n';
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
    }
    return QString();
}

QString AsRunFileName(const Station &station, int channel, const QDate &day)
{
    const QString schedule = ScheduleFileName(station, channel, 0, 0, true, QStringLiteral(".lst"), day);
    return QFileInfo(schedule).path() + QLatin1Char('/') + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".asrun.csv");
}

QByteArray AsRunHeader()
{
    return QByteArrayLiteral("First frame,Last frame,Name,File,Source,Row,Set time,Ending\r\n");
}

QByteArray AsRunLine(const AsRunEntry &entry)
{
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
    QDir().mkpath(QFileInfo(path).path());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok) {
        QByteArray bytes;
        if (info.st_size == 0)
            bytes = AsRunHeader();
        else if (!endsWithNewline(fd, info.st_size))
            bytes = "\r\n";
        bytes += AsRunLine(entry);
        ok = writeAll(fd, bytes) && ::fdatasync(fd) == 0;
    }
    ::close(fd);
    return ok;
}
