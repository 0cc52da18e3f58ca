/*
 * Chooses the folder that holds the station's local socket. The system folder itself is used when
 * it can be made, written and entered, and its absolute path plus a slash and the longest entry
 * fits a socket address. Otherwise an owner-only folder in the runtime location is used, named
 * from the first 16 hex digits of the path's SHA-256.
 */
#include "platform/ControlFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/un.h>
#include <unistd.h>

namespace {

// The longest file name placed in the control folder.
constexpr qsizetype kLongestEntry = sizeof("WM_SYS_CLOSEWINDOW") - 1;

bool usable(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray path = QFile::encodeName(QDir(folder).absolutePath());
    // The 1 stands for the slash between the folder and the entry name.
    return ::access(path.constData(), W_OK | X_OK) == 0 && path.size() + 1 + kLongestEntry <= LocalSocketPathLimit();
}

}  // namespace

qsizetype LocalSocketPathLimit()
{
    // One byte of sun_path is kept for the closing NUL.
    return qsizetype(sizeof(sockaddr_un::sun_path)) - 1;
}

QString StationControlFolder(const QString &systemDir)
{
    if (usable(systemDir))
        return QDir(systemDir).absolutePath();
    // The same system folder always gives the same name, so the listener and the sender find the
    // same socket.
    const QByteArray id = QCryptographicHash::hash(QFile::encodeName(QDir(systemDir).absolutePath()), QCryptographicHash::Sha256).toHex().left(16);
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/ravelle-") + QString::fromLatin1(id);
    QDir().mkpath(fallback);
    QFile::setPermissions(fallback, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return fallback;
}
