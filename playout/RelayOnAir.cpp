// Timed relays: a live source on air from its set time for the entry's
// length. While it lasts the relay, not the end of a clip, decides what the
// channel shows: the source when it sends, else the channel's filler (the
// manual playlist, else the stop picture) while the source is tried again.
#include "data/RelaySource.h"
#include "data/ScheduleTime.h"
#include "i18n/LanguageTexts.h"
#include "platform/Clock.h"
#include "playout/ChannelPlayer.h"
#include "playout/PlayoutCore.h"
#include "playout/PlayoutView.h"

void PlayoutCore::startRelay(int c, const PlayRequest &request, AsRunEnding replacedEnding)
{
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);
    const QDateTime now = services_.clock->now();
    const ClipOrigin origin = scheduleOrigin(c, request, replacedEnding);
    const QString shown = RelaySourceForDisplay(request.file);
    const QString problem = RelaySourceProblem(request.file);
    if (!problem.isEmpty()) {
        // Shown, not played: what is on air stays, as after a file that does not open.
        logAsRun(c, AsRunEntry{now, now, origin.name, shown, AsRunSource::Schedule, request.row, origin.setTime,
                               AsRunEnding::RelayUnsupported});
        runtime.relayNotice = LanguageText("RelayNotPlayed").arg(request.row).arg(shown, LanguageText(qPrintable(problem)));
        services_.view->statusChanged(c);
        return;
    }
    const std::optional<QTime> setTime = ParseTimeOfDay(origin.setTime);
    const QDateTime endsAt = (setTime ? QDateTime(now.date(), *setTime) : now).addMSecs(request.lengthMs);
    if (endsAt <= now)
        return;
    // A relay that follows a relay takes over at the earlier one's end.
    if (runtime.relay && runtime.relay->onAir && runtime.relay->endsAt <= now)
        replacedEnding = AsRunEnding::PlayedOut;
    runtime.relay = RelayTime{request, origin.name, origin.setTime, endsAt};
    rec.CurrentEntry = request.row;
    services_.view->programScheduleChanged(c);
    askNextAgain(c);
    if (!relayToAir(c, replacedEnding))
        relaySourceFailed(c, replacedEnding);
}

bool PlayoutCore::relayToAir(int c, AsRunEnding replacedEnding)
{
    ChannelRuntime &runtime = channel(c);
    RelayTime &relay = *runtime.relay;
    const ClipOrigin origin{AsRunSource::Schedule, relay.request.row, relay.name, relay.setTime, replacedEnding};
    if (!PlayClipFile(c, relay.request.file, relay.request.overlayText, -1, relay.request.track, origin))
        return false;
    relay.onAir = true;
    relay.received = false;
    runtime.relayNotice.clear();
    services_.view->statusChanged(c);
    return true;
}

// The source sent nothing, or stopped: the filler goes on at once and the
// source is prepared again (the retry), until the relay's time is over.
void PlayoutCore::relaySourceFailed(int c, AsRunEnding ending)
{
    ChannelRuntime &runtime = channel(c);
    RelayTime &relay = *runtime.relay;
    relay.onAir = false;
    relay.received = false;
    askNextAgain(c);
    runtime.relayNotice = LanguageText("RelaySourceFailed").arg(RelaySourceForDisplay(relay.request.file));
    if (runtime.manual.isEmpty() || !PlayManualEntry(c, 0, ending)) {
        endOnAir(c, ending);
        CloseChannel(c);
        record(c).PlayState = 0;
    }
    services_.view->statusChanged(c);
}

bool PlayoutCore::followRelay(int c, const QDateTime &now)
{
    ChannelRuntime &runtime = channel(c);
    if (!runtime.relay)
        return false;
    RelayTime &relay = *runtime.relay;
    const TPlayerProperty &rec = record(c);
    // Something else took the air: the engine was switched, another block started.
    if (!rec.AutoSchedule || rec.CurrentEntry != relay.request.row) {
        runtime.relay.reset();
        runtime.relayNotice.clear();
        services_.view->statusChanged(c);
        askNextAgain(c);
        return false;
    }
    if (now >= relay.endsAt) {
        relayTimeOver(c);
        return true;
    }
    ChannelPlayer *player = runtime.player;
    if (relay.onAir) {
        const LiveFeed feed = player->OnAirFeed();
        if (feed == LiveFeed::Receiving)
            relay.received = true;
        if (feed == LiveFeed::NoData || player->MediaState() == F_ENDED)
            relaySourceFailed(c, relay.received ? AsRunEnding::RelaySourceLost : AsRunEnding::RelayNoSource);
        return true;
    }
    if (player->PreparedFeed() == LiveFeed::Receiving) {
        relayToAir(c, AsRunEnding::CutByTimedEntry);
        return true;
    }
    // The filler loops while the source stays away.
    if (player->MediaState() == F_ENDED && !runtime.manual.isEmpty()) {
        endOnAir(c, AsRunEnding::PlayedOut);
        PlayManualEntry(c, 1);
    }
    return true;
}

// The entry's time is over: the schedule goes on as after any block, and a
// filler that stood in for the source keeps the air when nothing follows.
void PlayoutCore::relayTimeOver(int c)
{
    ChannelRuntime &runtime = channel(c);
    const bool onAir = runtime.relay->onAir;
    runtime.relay.reset();
    runtime.relayNotice.clear();
    askNextAgain(c);
    services_.view->statusChanged(c);
    if (onAir) {
        clipEnded(c);
        return;
    }
    if (!runtime.queue.isEmpty()) {
        PlayNextQueued(c, AsRunEnding::CutByTimedEntry);
        return;
    }
    TPlayerProperty &rec = record(c);
    rec.CurrentEntry = -1;
    rec.ScheduleStarted = false;
    services_.view->programScheduleChanged(c);
}

// What the player prepares while a relay's time lasts: with the source on
// air, the filler for a failure, or what follows once its end is near; with
// the filler on air, the source again.
std::optional<NextClip> PlayoutCore::relayNextClip(int c, const QDateTime &now) const
{
    const ChannelRuntime &runtime = channel(c);
    if (!runtime.relay || now >= runtime.relay->endsAt)
        return std::nullopt;
    const RelayTime &relay = *runtime.relay;
    if (!relay.onAir)
        return NextClip{relay.request.file, {}};
    constexpr qint64 kEndLookAhead = 10000;
    const qint64 remaining = now.msecsTo(relay.endsAt);
    if (remaining > kEndLookAhead && !runtime.manual.isEmpty())
        return NextClip{runtime.manual.at(runtime.manual.rowForStep(0)).FileName, {}};
    NextClip next = NextStepFor(NextUse::Tell, record(c), runtime.program, runtime.queue, runtime.manual, now, remaining).clip;
    if (!next.file.isEmpty() && !next.startAt.isValid())
        next.startAt = relay.endsAt;
    return next;
}

QString PlayoutCore::relayScheduleProblem(int c) const
{
    const ProgramSchedule &program = channel(c).program;
    for (const ScheduleEntry &entry : program) {
        if (ModeIndex(entry.Mode) != ModeTimedRelay)
            continue;
        const QString problem = RelaySourceProblem(entry.FileName);
        if (!problem.isEmpty())
            return LanguageText("RelayNotPlayed")
                .arg(entry.Row)
                .arg(RelaySourceForDisplay(entry.FileName), LanguageText(qPrintable(problem)));
    }
    return {};
}
