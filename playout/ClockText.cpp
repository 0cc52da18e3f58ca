/*
 * Builds the station clock's one-line text, taking the date layout and the weekday's name from the
 * interface language instead of the system locale.
 */
#include "playout/ClockText.h"

#include <QLocale>

QString ClockText(const QDateTime &now, bool english)
{
    const QDate day = now.date();
    // The weekday in the interface's language, whatever the system's.
    const QString weekday = QLocale(english ? QLocale::English : QLocale::Chinese).dayName(day.dayOfWeek(), QLocale::ShortFormat);
    const QString date = english ? QString::asprintf(" %04d-%02d-%02d ", day.year(), day.month(), day.day())
                                 : QStringLiteral(" %1年%2月%3日 ").arg(day.year()).arg(day.month()).arg(day.day());
    const QTime time = now.time();
    // Each time field is padded to two digits, so 8:05:03 reads 08:05:03; month and day are padded
    // only in the English date.
    return date + weekday + QLatin1Char(' ') + QString::asprintf("%.2d:%.2d:%.2d", time.hour(), time.minute(), time.second());
}
