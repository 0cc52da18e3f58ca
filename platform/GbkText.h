#pragma once

#include <QByteArray>
#include <QString>

// GBK (code page 936), the text encoding of every profile file, schedule file
// and ANSI string the station exchanges. Bytes that are not valid GBK decode to
// U+FFFD; characters GBK cannot hold encode as '?'.
QString gbkToUnicode(const QByteArray &bytes);
QByteArray unicodeToGbk(const QString &text);

// The first character of the text that GBK cannot hold (one code point, so an
// emoji comes whole), or an empty text when all of it round-trips.
QString FirstCharacterOutsideGbk(const QString &text);

// "ñ (U+00F1)": a character as a message names it, with its code point for
// characters that do not show.
QString CharacterForMessage(const QString &character);
