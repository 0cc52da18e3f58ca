/*
 * Runs each clock tick: it fills a ClockTickView with the texts and flags the window shows, and
 * applies the time-driven changes to the station records. A new day of the month calls the
 * playout's saved hooks for both schedules of every channel and loads today's shutdown. A due
 * power-off starts once per second, each channel's timed stop resets its PlayState, and each
 * channel's clock-overlay state is stepped on. Player figures come from the players callback per
 * channel. rememberedDay_ and lastPowerOff_ carry state from one tick to the next.
 */
#include "playout/StationClock.h"
#include "i18n/LanguageTexts.h"

#include "data/ChannelCommands.h"
#include "data/Configuration.h"
#include "data/DateTimeText.h"
#include "data/ScheduleTime.h"
#include "playout/ClockRules.h"
#include "playout/ClockText.h"
#include "playout/PowerOff.h"

#include <algorithm>

StationClock::StationClock(Station &station, PowerOffStarter &powerOff, const QDate &today)
    : station_(station), powerOff_(powerOff), rememberedDay_(today)
{
}

ClockTickView StationClock::tick(const QDateTime &now, bool english, int activeChannel, bool dragging,
                                 const PlayerSource &players)
{
    ClockTickView view;
    view.clockText = ClockText(now, english);
    view.clockHint = DateText(now.date());

    // Only the day of the month is compared, so a station started before
    // midnight sees the new day at its first tick after it.
    if (now.date().day() != rememberedDay_.day()) {
        rememberedDay_ = now.date();
        // Today's files are others now.
        for (int k = 0; station_.playout && k < int(station_.channels.size()); ++k) {
            station_.playout->scheduleSaved(k);
            station_.playout->overlayScheduleSaved(k);
        }
        view.dateChanged = true;
        view.autoPageCaption = AutoPageCaption(now.date());
        LoadTodayShutdown(station_, now);
    }
    view.closeTimeText = CloseTimeText(station_.params);

    const QTime time = now.time();
    // Two ticks can fall in the same second; the power-off starts once.
    const QDateTime second = now.addMSecs(-now.time().msec());
    if (PowerOffDue(station_.params, time) && second != lastPowerOff_) {
        lastPowerOff_ = second;
        powerOff_.start();
    }

    for (int k = 0; k < int(station_.channels.size()); ++k) {
        TPlayerProperty &c = station_.channels[std::size_t(k)];
        // Every channel gets a panel text, even those skipped below, so modePanels[k] stays
        // channel k.
        view.modePanels << (c.AutoSchedule ? LanguageText("ModeAutomatic") : LanguageText("ModeManual"));
        const ClockPlayerView player = players(k);
        // driverOk -1, the view's default, skips the timed stop, the position panels and the
        // overlay step for that channel.
        if (player.driverOk == -1)
            continue;
        // A PlayState of -1 is kept; any other value becomes 0 when the stop is due.
        if (TimedStopDue(c, time) && c.PlayState != -1)
            c.PlayState = 0;
        if (k == activeChannel) {
            view.activeChannelShown = true;
            // Milliseconds are truncated to whole seconds, with negatives clamped to 0: 90999 ms
            // shows as 90 seconds.
            view.lengthText = FormatSeconds(int(std::max<qint64>(0, player.mediaLengthMs / 1000)));
            view.playedText = FormatSeconds(int(std::max<qint64>(0, player.positionMs / 1000)));
            // The bar is not moved while the operator drags it.
            view.movePositionBar = !dragging;
            view.positionMs = player.positionMs;
        }
        const TimeShowingStep step = NextTimeShowing(c.ShowTimeMode, time, c.TimeShowing);
        c.TimeShowing = step.showing;
        // The playout is told only when the overlay has just switched off.
        if (step.switchedOff && station_.playout)
            station_.playout->clockOverlayChanged(k);
    }
    return view;
}
