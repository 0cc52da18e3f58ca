/*
 * Checks, with stat, who owns a module file and its folders and who may write them, and gives the
 * first fault found as a message.
 */
#include "platform/TrustedModule.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QString ownedWell(const QString &path, bool folder, uid_t stationUser)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("%1 cannot be examined").arg(path);
    if (st.st_uid != stationUser && st.st_uid != 0)
        return QStringLiteral("%1 belongs to user %2").arg(path).arg(st.st_uid);
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // Group or other write bits fail the check unless the path is a folder with the sticky bit: a
    // 1777 folder passes, a 0775 one does not.
    if (othersWrite && !(folder && (st.st_mode & S_ISVTX)))
        return QStringLiteral("%1 can be changed by other users").arg(path);
    return {};
}

}  // namespace

QString ModuleDistrust(const QString &path, uid_t stationUser)
{
    const QFileInfo found(path);
    const QString real = found.canonicalFilePath();
    if (real.isEmpty())
        return QStringLiteral("%1 cannot be examined").arg(path);
    // The folder named in the path comes first, then the link target's folder when it differs,
    // then the resolved file; only the first fault is kept.
    QString wrong = ownedWell(found.absolutePath(), true, stationUser);
    if (wrong.isEmpty() && QFileInfo(real).absolutePath() != found.absolutePath())
        wrong = ownedWell(QFileInfo(real).absolutePath(), true, stationUser);
    if (wrong.isEmpty())
        wrong = ownedWell(real, false, stationUser);
    return wrong;
}
