// The 100 ms tick of the playout core, one named step after another for each channel.
#include "platform/Clock.h"
#include "playout/ChannelPlayer.h"
#include "playout/PlayoutCore.h"
#include "playout/PlayoutView.h"
#include "playout/ScheduleRules.h"

void PlayoutCore::Tick()
{
    const QDateTime now = services_.clock->now();
    for (int c = 0; c < channelCount(); ++c)
        tickChannel(c, now);
}

void PlayoutCore::tickChannel(int c, const QDateTime &now)
{
    reloadSchedules(c);
    const ChannelRuntime &runtime = channel(c);
    if (!runtime.player || runtime.player->DriverOK() == -1)
        return;
    expireOverlays(c, now);
    if (services_.overlay)
        hdOverlays(c, now);
    dueOverlayEntry(c, now);
    dueBlocks(c, now);
    endOfClip(c, now);
    settleAsRun(c);
    prepareNext(c, now);
}

// The schedules the windows saved (or a new day's) are read again. The queue
// follows the edited program schedule; nothing is started.
void PlayoutCore::reloadSchedules(int c)
{
    ChannelRuntime &runtime = channel(c);
    const TPlayerProperty &rec = record(c);
    if (runtime.scheduleSaved) {
        runtime.scheduleSaved = false;
        LoadTodaySchedule(c);
        askNextAgain(c);
        if (rec.CurrentEntry >= 0 && rec.ResumeEntry >= 0)
            runtime.queue = BuildPlayQueue(runtime.program, rec.ResumeEntry, false, rec.CurrentEntry).requests;
    }
    if (runtime.overlayScheduleSaved) {
        runtime.overlayScheduleSaved = false;
        LoadTodayOsdSchedule(c);
    }
}

// The blocks of the program schedule that start now: every timed entry whose
// start point is due, and with the engine just switched on, the entry that
// should be on air by now. After an unclean stop the first start joins its
// entry in progress.
void PlayoutCore::dueBlocks(int c, const QDateTime &now)
{
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);
    if (runtime.joinPending && !rec.AutoSchedule)
        resumeManualAfterUncleanStop(c);
    if (!rec.AutoSchedule)
        return;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    for (TScheduleGroup &point : rec.TimedStarts) {
        if (!StartPointDue(point, nowMs))
            continue;
        SpendStartPoint(point, now);
        const PlayQueueBuild build = BuildPlayQueue(runtime.program, point.EntryIndex, false, rec.CurrentEntry);
        runtime.queue = build.requests;
        if (build.started) {
            rec.ScheduleStarted = true;
            rec.ResumeEntry = point.EntryIndex;
            startBlock(c, now, AsRunEnding::CutByTimedEntry);
            rec.ScheduleActive = true;
        }
    }
    if (rec.ScheduleActive)
        return;
    rec.ScheduleActive = true;
    const int onAir = FindEntryOnAir(runtime.program, now.time(), rec.ResumeEntry);
    if (onAir >= 0) {
        rec.CurrentEntry = -1;
        rec.ScheduleStarted = true;
        runtime.queue = BuildPlayQueue(runtime.program, onAir, true, -1).requests;
        startBlock(c, now);
    } else if (runtime.joinPending) {
        // Nothing of the schedule on air: the playlist that filled goes on.
        resumeManualAfterUncleanStop(c);
    }
}

// The clip on air reached its end, unless the playlist that failed to open
// is not to be tried again yet.
void PlayoutCore::endOfClip(int c, const QDateTime &now)
{
    if (channel(c).player->MediaState() == F_ENDED && !retryWaits(c, now.toMSecsSinceEpoch()))
        clipEnded(c);
}

void PlayoutCore::clipEnded(int c)
{
    const ChannelRuntime &runtime = channel(c);
    endOnAir(c, AsRunEnding::PlayedOut);
    takeStep(c, NextStepFor(NextUse::Do, record(c), runtime.program, runtime.queue, runtime.manual,
                            services_.clock->now(), 0));
}

void PlayoutCore::takeStep(int c, const NextStep &step)
{
    TPlayerProperty &rec = record(c);
    switch (step.kind) {
    case NextStep::Kind::Nothing:
    case NextStep::Kind::TimedBlock:
        break;
    case NextStep::Kind::ManualEntry:
        PlayManualEntry(c, step.manualStep);
        break;
    case NextStep::Kind::QueuedRequest:
        PlayNextQueued(c);
        break;
    case NextStep::Kind::Close:
        CloseChannel(c);
        playSignalOff(c);
        break;
    case NextStep::Kind::Stop:
        CloseChannel(c);
        rec.PlayState = 0;
        playSignalOff(c);
        break;
    }
    if (step.blockEnds) {
        rec.CurrentEntry = -1;
        rec.ScheduleStarted = false;
        services_.view->programScheduleChanged(c);
    }
}
