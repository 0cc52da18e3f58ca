#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole: the bytes go to a temporary file beside it,
// which is synced and then renamed over the old one, and the folder is synced
// so that the new name survives a power loss. Every short or failed
// write counts as a failure (QSaveFile accepts a short write as success when
// the disk fills up), and on failure the old file stays as it was.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Copies a file over its target through WriteFileAtomically: the target is
// either the old file or the whole copy, never missing or cut short.
bool CopyFileAtomically(const QString &source, const QString &target);
