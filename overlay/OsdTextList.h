#pragma once

#include <QString>
#include <QStringList>

// The ready-made crawl texts, "OSD.INI" in the program directory: plain GBK
// text, one crawl text a line. Every user reads it whole and writes it whole.

// The texts in file order, blank lines left out; empty when there is no file.
QStringList LoadOsdTextList(const QString &path);
// Replaces the file (GBK, CR LF after every line); false when it could not be written.
bool SaveOsdTextList(const QString &path, const QStringList &texts);
