/*
 * Trims a schedule line, then splits it TAB by TAB through the stored rest, which each cut
 * shortens and trims again.
 */
#include "data/ScheduleLineCutter.h"

namespace {

bool isControlOrSpace(QChar c)
{
    // Code 0 to 32 covers the space and every ASCII control, TAB included, so a TAB at either end
    // of the line or of the rest is dropped by the trim.
    return c.unicode() <= 32;
}

}  // namespace

ScheduleLineCutter::ScheduleLineCutter(const QString &line) : rest_(trimControls(line)) {}

QString ScheduleLineCutter::trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isControlOrSpace(text[begin]))
        ++begin;
    while (end > begin && isControlOrSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool ScheduleLineCutter::hasTab() const
{
    return rest_.contains(QLatin1Char('\t'));
}

void ScheduleLineCutter::cut(QString &field)
{
    const qsizetype tab = rest_.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return;
    field = rest_.left(tab);
    rest_ = trimControls(rest_.mid(tab + 1));
}
