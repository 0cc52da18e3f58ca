#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <sys/resource.h>

// CPU seconds (user and system) of this process (RUSAGE_SELF) or of its ended children (RUSAGE_CHILDREN).
inline double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU seconds of gst-launch-1.0 playbin playing the file through to its end into videoSinkLine.
inline double PlaybinCpuSeconds(const QString &file, const QString &videoSinkLine)
{
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    QProcess launch;
    launch.start(QStringLiteral("gst-launch-1.0"),
                 {QStringLiteral("-q"), QStringLiteral("playbin"), QStringLiteral("uri=") + QUrl::fromLocalFile(file).toString(),
                  QStringLiteral("video-sink=") + videoSinkLine});
    launch.waitForFinished(90000);
    return CpuSeconds(RUSAGE_CHILDREN) - before;
}
