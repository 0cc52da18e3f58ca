/*
 * Copies one kind of schedule file between two channel folders. It first lists the source's
 * schedule names, then copies each file whole, then removes target days the source lacks. The
 * removal pass runs only when the copy pass recorded no failure.
 */
#include "data/ScheduleFolderCopy.h"

#include "data/ScheduleFiles.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>

namespace {

QStringList scheduleFiles(const QDir &dir, const QString &ext)
{
    QStringList names;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (IsScheduleFileName(name, ext))
            names << name;
    }
    return names;
}

}  // namespace

ScheduleFolderCopy CopyScheduleFolder(const QString &sourceDir, const QString &targetDir, const QString &ext,
                                      const std::function<void(int done, int total)> &progress)
{
    ScheduleFolderCopy report;
    const QDir from(sourceDir);
    const QDir to(targetDir);
    const QStringList names = scheduleFiles(from, ext);
    // If the target folder cannot be made, every source file is counted as failed and no copy is
    // tried.
    const bool folder = QDir().mkpath(to.absolutePath());
    for (const QString &name : names) {
        const QString target = to.filePath(name);
        (folder && CopyFileAtomically(from.filePath(name), target) ? report.written : report.failed) << target;
        if (progress)
            progress(int(report.written.size() + report.failed.size()), int(names.size()));
    }
    if (!report.failed.isEmpty())
        return report;
    // The target is listed again after copying. For example, with source days 01-02 and target
    // days 01-01 and 01-02, only 01-01 is removed.
    for (const QString &name : scheduleFiles(to, ext)) {
        if (!names.contains(name) && !QFile::remove(to.filePath(name)))
            report.failed << to.filePath(name);
    }
    return report;
}
