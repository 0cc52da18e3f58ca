#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What a copy of one channel's schedule folder onto another's did.
struct ScheduleFolderCopy {
    QStringList written;  // target files, in name order
    QStringList failed;   // target files not written, or not removed
};

// Makes the schedule files of kind `ext` (".lst" or ".osd") in targetDir a
// copy of those in sourceDir. Each file is replaced whole; only when every
// copy arrived are the target's days the source lacks removed, so a copy that
// fails half-way leaves the target every day it had. Other files of either
// folder (the as-run logs of old versions, anything an operator keeps there)
// are neither copied nor removed.
// progress hears after each file how many of how many were copied.
ScheduleFolderCopy CopyScheduleFolder(const QString &sourceDir, const QString &targetDir, const QString &ext,
                                      const std::function<void(int done, int total)> &progress = {});
