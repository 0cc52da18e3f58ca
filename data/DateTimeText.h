#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The one way dates and times are written in the station's files and records:
// "2013-05-07", "08:00:00", "2013-05-07 08:00:00".
QString DateText(const QDate &date);
QString TimeText(const QTime &time);
QString DateTimeText(const QDateTime &moment);

// Fixes the process-wide number and date conventions before anything is read.
void FixDateTimeConventions();
