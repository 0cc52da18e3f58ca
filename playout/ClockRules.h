#pragma once

#include "data/StationRecords.h"

#include <QDateTime>
#include <QString>

// Decisions of the one-second station clock, as plain functions.

// The clock overlay's next state under ShowTimeMode (0 full hour, 1 half hour,
// 2 both, 3 never). switchedOff tells whether an "off" rule applied this second.
struct TimeShowingStep {
    bool showing = false;
    bool switchedOff = false;
};
TimeShowingStep NextTimeShowing(int showTimeMode, const QTime &now, bool showing);

// The daily stop of a channel is due from StopTVTime up to 3 seconds after it.
bool TimedStopDue(const TPlayerProperty &channel, const QTime &now);

// The planned power-off happens in the one second whose text equals ShutDownTime.
bool PowerOffDue(const TParameterInfo &params, const QTime &now);

// "关机时间：23:00:00", or "请设置关机时间" when today has no power-off.
QString CloseTimeText(const TParameterInfo &params);

// "自动播放[2013-05-07]": the caption of a channel's schedule page.
QString AutoPageCaption(const QDate &day);
