#include "data/DateTimeText.h"

#include <QLocale>

QString DateText(const QDate &date)
{
    return QString::asprintf("%d-%.2d-%.2d", date.year(), date.month(), date.day());
}

QString TimeText(const QTime &time)
{
    return QString::asprintf("%.2d:%.2d:%.2d", time.hour(), time.minute(), time.second());
}

QString DateTimeText(const QDateTime &moment)
{
    return DateText(moment.date()) + QLatin1Char(' ') + TimeText(moment.time());
}

void FixDateTimeConventions()
{
    // Texts are produced by the functions above; the C locale keeps number
    // parsing and any library formatting independent of the operator's locale.
    QLocale::setDefault(QLocale::c());
}
