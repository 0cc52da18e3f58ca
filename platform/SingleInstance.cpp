#include "platform/SingleInstance.h"

#include "platform/ControlFolder.h"

#include <QDir>

SingleInstance::SingleInstance(const QString &systemDir)
{
    lock_ = std::make_unique<QLockFile>(QDir(StationControlFolder(systemDir)).filePath(QStringLiteral("ravelle-station.lock")));
    lock_->setStaleLockTime(0);  // only a lock whose process is gone is stale
    held_ = lock_->tryLock(0);
}
