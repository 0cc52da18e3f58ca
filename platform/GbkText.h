#pragma once

#include <QByteArray>
#include <QString>

// GBK (code page 936), the text encoding of every profile file, schedule file
// and ANSI string the station exchanges. Bytes that are not valid GBK decode to
// U+FFFD; characters GBK cannot hold encode as '?'.
QString gbkToUnicode(const QByteArray &bytes);
QByteArray unicodeToGbk(const QString &text);
