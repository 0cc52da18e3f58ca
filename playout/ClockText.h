#pragma once

#include <QDateTime>
#include <QString>

// The station clock's text: " 2013-05-07 Tue 08:00:00" in English,
// " 2013年5月7日 周二 08:00:00" otherwise.
QString ClockText(const QDateTime &now, bool english);
