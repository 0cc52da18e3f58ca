#include "platform/SingleInstance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString &systemDir)
{
    QDir().mkpath(systemDir);
    lock_ = std::make_unique<QLockFile>(QDir(systemDir).filePath(QStringLiteral("ravelle-station.lock")));
    lock_->setStaleLockTime(0);  // only a lock whose process is gone is stale
    held_ = lock_->tryLock(0);
    if (!held_ && lock_->error() != QLockFile::LockFailedError) {
        // The folder is not ours to write (an operator account without rights
        // to the system folder): fall back to a lock in the temporary folder.
        lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("ravelle-station.lock")));
        lock_->setStaleLockTime(0);
        held_ = lock_->tryLock(0);
    }
}
