/*
 * Returns the identity read from StationId, or makes a random UUID and stores it when no such file
 * exists.
 */
#include "data/StationIdentity.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

QString StationIdentity(const QString &systemDir)
{
    const QString path = systemDir + QStringLiteral("StationId");
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        // At most 64 bytes are read; a lowercase UUID followed by a newline matches after
        // trimming.
        const QString id = QString::fromLatin1(existing.read(64)).trimmed();
        if (form.match(id).hasMatch())
            return id;
        // Anything else in the file is left for the operator to look at.
        return QString();
    }
    // A file that exists but cannot be opened yields empty text instead of being overwritten.
    if (existing.exists())
        return QString();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(id.toLatin1() + '\n') < 0 || !file.commit())
        return QString();
    return id;
}
