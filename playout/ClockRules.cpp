/*
 * Turns readings of the one-second station clock into decisions: whether the clock overlay shows,
 * whether a channel's daily timed stop or the planned power-off falls in this second, and two
 * captions built from language texts. None of the functions keeps state of its own.
 * NextTimeShowing carries the overlay's state from one tick to the next only through its showing
 * argument, so the caller passes back the last step's showing each second.
 */
#include "playout/ClockRules.h"
#include "i18n/LanguageTexts.h"

#include "data/DateTimeText.h"

namespace {

// One rule: on from minute onMinute second 30, off from minute offMinute second 29.
void applyRule(int onMinute, int offMinute, const QTime &now, TimeShowingStep &step)
{
    // The on rule holds for the whole second half of the minute, so a tick missed at second 30
    // still switches the overlay on at 31; mode 0 at 10:59:45 gives showing.
    if (now.minute() == onMinute && now.second() >= 30)
        step.showing = true;
    // The off rule holds from second 29 to the end of its minute, so with mode 0 every tick from
    // 11:00:29 to 11:00:59 reports switchedOff.
    if (now.minute() == offMinute && now.second() >= 29) {
        step.showing = false;
        step.switchedOff = true;
    }
}

}  // namespace

TimeShowingStep NextTimeShowing(int showTimeMode, const QTime &now, bool showing)
{
    // The step starts from the caller's state, so a second outside every rule's window keeps it;
    // switchedOff starts false on each call.
    TimeShowingStep step{showing, false};
    switch (showTimeMode) {
    case 0:
        applyRule(59, 0, now, step);
        break;
    case 1:
        applyRule(29, 30, now, step);
        break;
    case 2:
        applyRule(29, 30, now, step);
        applyRule(59, 0, now, step);
        break;
    case 3:
        // Never showing: every tick reports switchedOff.
        step.showing = false;
        step.switchedOff = true;
        break;
    default:
        break;
    }
    return step;
}

bool TimedStopDue(const TPlayerProperty &channel, const QTime &now)
{
    if (!channel.TimeStopTV)
        return false;
    QTime stop = QTime::fromString(channel.StopTVTime.trimmed(), QStringLiteral("H:m:s"));
    if (!stop.isValid())
        stop = QTime::fromString(channel.StopTVTime.trimmed(), QStringLiteral("H:m"));
    if (!stop.isValid())
        return false;
    // secsTo is negative when now is earlier in the day than the stop. With stop 23:59:59 and now
    // 00:00:01 it gives -86398, plus 86400 makes 2, so the stop is due.
    int after = stop.secsTo(now);
    if (after < 0)
        after += 24 * 3600;  // a window that starts just before midnight ends after it
    // The window is inclusive, so up to four ticks in a row answer true.
    return after <= 3;
}

bool PowerOffDue(const TParameterInfo &params, const QTime &now)
{
    // A plain text match: only the second whose TimeText equals ShutDownTime answers true.
    return params.ShutDownToday && TimeText(now) == params.ShutDownTime;
}

QString CloseTimeText(const TParameterInfo &params)
{
    return params.ShutDownToday ? LanguageText("PowerOffAt").arg(params.ShutDownTime) : LanguageText("PowerOffNotSet");
}

QString AutoPageCaption(const QDate &day)
{
    return LanguageText("AutoPageCaption").arg(DateText(day));
}
