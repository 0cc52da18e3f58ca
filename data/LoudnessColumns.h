#pragma once

#include "data/ClipLoudness.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QSqlQuery;

// The loudness of each clip lives in four columns of ClipLib, added after
// the table's first columns: Loudness (LUFS), LoudnessRange (LU), TruePeak
// (dBTP), all NULL when not known, and LoudnessNotes (ClipLoudness::Note
// bits), NULL while the clip has not been measured.

// Adds the columns a library made before them lacks; rows and other columns
// stay as they are. False with the error when it fails.
bool AddLoudnessColumns(QSqlDatabase &db, QString &error);

// The columns as they follow the others in a query, with their separator.
QString LoudnessColumnList();
inline constexpr int kLoudnessColumnCount = 4;

// The four values to bind, in that order.
QVariantList LoudnessValues(const ClipLoudness &loudness);
// Reads the four columns starting at column first.
ClipLoudness LoudnessFrom(const QSqlQuery &query, int first);
