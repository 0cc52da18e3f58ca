#pragma once

#include "data/ClipLoudness.h"

#include <QString>
#include <QVariant>

class QSqlQuery;

// The loudness of each clip lives in four columns of ClipLib (step 3 of
// LibraryMigrations.cpp): Loudness (LUFS), LoudnessRange (LU), TruePeak
// (dBTP), all NULL when not known, and LoudnessNotes (ClipLoudness::Note
// bits), NULL while the clip has not been measured.

// The columns as they follow the others in a query, with their separator.
QString LoudnessColumnList();
inline constexpr int kLoudnessColumnCount = 4;

// The four values to bind, in that order.
QVariantList LoudnessValues(const ClipLoudness &loudness);
// Reads the four columns starting at column first.
ClipLoudness LoudnessFrom(const QSqlQuery &query, int first);
