#include "playout/PlayoutCore.h"

#include "data/Configuration.h"
#include "data/RelaySource.h"
#include "data/DateTimeText.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"
#include "playout/ChannelPlayer.h"
#include "playout/ManualListStore.h"
#include "playout/PlayoutView.h"
#include "playout/RecoveryRules.h"
#include "playout/RunRecord.h"
#include "playout/ScheduleRules.h"
#include "playout/OverlayLibrary.h"
#include "platform/Clock.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// A change of clips the player reports this long before the core asked for
// the clip is the one that brought it on air (it went at its set time).
constexpr qint64 kStartWindow = 3000;

}  // namespace

PlayoutCore::PlayoutCore(const Services &services, std::vector<ChannelPlayer *> players) : services_(services)
{
    channels_.resize(services_.station->channels.size());
    for (std::size_t c = 0; c < channels_.size() && c < players.size(); ++c)
        channels_[c].player = players[c];
    if (services_.runRecord && !services_.runRecord->previousRunEndedCleanly()) {
        for (ChannelRuntime &runtime : channels_)
            runtime.joinPending = true;
        markInterruptions();
    }
}

void PlayoutCore::LoadTodaySchedule(int c)
{
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);
    const QDateTime now = services_.clock->now();
    const QDate today = now.date();

    runtime.program.clear();
    LoadProgramSchedule(runtime.program, ScheduleFileName(*services_.station, c, 0, 0, true, QStringLiteral(".lst"), today));
    AppendEndRow(runtime.program, false);
    const std::optional<ScheduleTimeError> error = ComputeTimes(runtime.program);
    runtime.scheduleError = error ? error->message() : QString();

    int boundary = -1;
    if (rec.ScheduleDate != DateText(today))
        rec.CurrentEntry = -1;
    else
        boundary = rec.CurrentEntry;
    rec.ScheduleDate = DateText(today);
    rec.TimedStarts = ProgramStartPoints(runtime.program, today, boundary, now);
    const QString relayProblem = relayScheduleProblem(c);
    const bool relayProblemChanged = relayProblem != runtime.relayScheduleProblem;
    runtime.relayScheduleProblem = relayProblem;
    services_.view->programScheduleChanged(c);
    if (relayProblemChanged)
        services_.view->statusChanged(c);
}

void PlayoutCore::LoadTodayOsdSchedule(int c)
{
    ChannelRuntime &runtime = channel(c);
    const QDate today = services_.clock->now().date();
    runtime.osd.clear();
    LoadOsdSchedule(runtime.osd, ScheduleFileName(*services_.station, c, 0, 0, true, QStringLiteral(".osd"), today));
    record(c).OsdTimedStarts = OsdStartPoints(runtime.osd, today);
    services_.view->osdScheduleChanged(c);
}

bool PlayoutCore::PlayNextQueued(int c, AsRunEnding replacedEnding)
{
    ChannelRuntime &runtime = channel(c);
    if (runtime.queue.isEmpty())
        return false;
    const PlayRequest request = runtime.queue.takeFirst();
    if (request.relay) {
        startRelay(c, request, replacedEnding);
        return true;
    }
    if (playNoted(c, scheduleEntryOnAir(c, request), request.overlayText, -1, request.track,
                  scheduleOrigin(c, request, replacedEnding))) {
        record(c).CurrentEntry = request.row;
        services_.view->programScheduleChanged(c);
    }
    return true;
}

bool PlayoutCore::PlayClipFile(int c, const QString &file, const QString &overlayText, int clipId, int track,
                               const ClipOrigin &origin, qint64 startAtMs)
{
    const QDateTime asked = services_.clock->now();
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);
    ChannelPlayer *player = runtime.player;
    if (!player || player->DriverOK() == -1)
        return false;
    AsRunEntry asRun{QDateTime(), QDateTime(), origin.name, file, origin.source, origin.row, origin.setTime,
                     AsRunEnding::FailedToOpen};
    // A live source (a relay) is opened by its URL, and shown and logged without its secrets.
    const bool live = LooksLikeRelaySource(file);
    const QString resolved = live ? file.trimmed() : ResolveMediaFile(*services_.station, file);
    if (resolved.isEmpty()) {
        settleAsRun(c);
        asRun.firstFrame = asRun.lastFrame = services_.clock->now();
        failedToOpen(c, asRun);
        return false;
    }
    asRun.file = live ? RelaySourceForDisplay(resolved) : resolved;

    runtime.audioTrack = track & 0xff;
    player->SetAudioTrack(runtime.audioTrack);
    bool started = false;
    if (player->Open(resolved) >= 0) {
        endFailedOpens(c);
        player->SetVolume(services_.view->volumeBar(c));
        if (services_.overlay)
            services_.overlay->SetScrollBackColor(player->OverlayColorKey());
        if (rec.PlayState <= 0)
            rec.PlayState = 2;
        rec.ClipOsd = overlayText;
        runtime.overlayDirty = true;
        // Seeking before it runs, so no frame of the clip's beginning reaches the output.
        const qint64 at = startAtMs > 0 && !live ? startAtMs + asked.msecsTo(services_.clock->now()) : 0;
        if (at > 0 && (player->MediaLength() <= 0 || at < player->MediaLength()))
            player->SetPosition(at);
        endOnAir(c, origin.replacedEnding);
        player->Play();
        asRun.firstFrame = services_.clock->now();
        // A prepared clip may have gone to air at its set time, before this tick.
        const QDateTime change = player->ChangePending() ? QDateTime() : player->LastChange();
        const bool changeKnown =
            change.isValid() && change <= asRun.firstFrame && change.msecsTo(asRun.firstFrame) <= kStartWindow;
        if (changeKnown)
            asRun.firstFrame = change;
        // A player still on its way to the change tells its time later.
        runtime.firstFrameOpen = !changeKnown && player->ChangePending();
        asRun.ending = AsRunEnding::PlayedOut;
        runtime.onAir = asRun;
        runtime.prepared = {};
        runtime.nextDecisionMs = 0;
        settleAsRun(c);
        runtime.positionRange = live ? 1 : player->MediaLength();
        started = true;
        if (!rec.SendPending) {
            rec.SendPending = true;
            services_.view->armPlaySignal(c);
        }
    }
    if (!started) {
        settleAsRun(c);
        asRun.firstFrame = asRun.lastFrame = services_.clock->now();
        failedToOpen(c, asRun);
    }
    runtime.lastFileShown = live ? asRun.file : QFileInfo(resolved).completeBaseName();
    if (services_.store && clipId != -1)
        services_.store->addRanking(clipId);
    services_.view->statusChanged(c);
    return started;
}

void PlayoutCore::followPlayer(int c)
{
    ChannelRuntime &runtime = channel(c);
    ChannelPlayer *player = runtime.player;
    if (!player)
        return;
    const PlayerResult failed = player->TakeFailedOpen();
    if (!failed.ok() && runtime.onAir) {
        qWarning("%s", qUtf8Printable(failed.message));
        AsRunEntry attempt = *runtime.onAir;
        runtime.onAir.reset();
        runtime.firstFrameOpen = false;
        attempt.firstFrame = attempt.lastFrame = services_.clock->now();
        attempt.ending = AsRunEnding::FailedToOpen;
        failedToOpen(c, attempt);
    }
    if (!runtime.onAir)
        return;
    const qint64 length = player->MediaLength();
    if (length > 0 && length != runtime.positionRange) {
        runtime.positionRange = length;
        services_.view->statusChanged(c);
    }
    if (runtime.firstFrameOpen && !player->ChangePending()) {
        runtime.firstFrameOpen = false;
        const QDateTime change = player->LastChange();
        if (change.isValid() && runtime.onAir->firstFrame.msecsTo(change) >= -kStartWindow)
            runtime.onAir->firstFrame = change;
    }
}

// A clip that something follows goes at F_ENDED, so that the player's
// hand-over meets its end exactly; one that nothing follows at its end (the
// channel stops, or waits for a timed entry) would be cut.
bool PlayoutCore::lastFramesToCome(int c) const
{
    const ChannelRuntime &runtime = channel(c);
    const bool followed = !runtime.prepared.file.isEmpty() && !runtime.prepared.startAt.isValid();
    return runtime.onAir && !followed && !runtime.player->PlayedToEnd();
}

void PlayoutCore::CloseChannel(int c)
{
    ChannelRuntime &runtime = channel(c);
    endOnAir(c, AsRunEnding::StoppedByOperator);
    runtime.prepared = {};
    runtime.nextDecisionMs = 0;
    if (runtime.player) {
        runtime.player->Close();
        runtime.player->ShowStill(record(c).StopTVFile);
    }
    if (services_.runRecord)
        services_.runRecord->noteOffAir(c);
    settleAsRun(c);
    endFailedOpens(c);
    runtime.lastFileShown.clear();
    runtime.positionRange = 1;
    record(c).ClipOsd.clear();
    runtime.overlayDirty = true;
    services_.view->statusChanged(c);
}

void PlayoutCore::SwitchEngine(int c, bool on)
{
    TPlayerProperty &rec = record(c);
    if (rec.AutoSchedule == on)
        return;
    rec.AutoSchedule = on;
    askNextAgain(c);
    if (!on) {
        if (!channel(c).manual.isEmpty())
            PlayManualEntry(c, 0);
        else
            rec.PlayState = 0;
        rec.CurrentEntry = -1;
        rec.ScheduleActive = false;
        rec.ScheduleStarted = false;
    }
}

void PlayoutCore::EndAsRun()
{
    for (int c = 0; c < channelCount(); ++c) {
        endOnAir(c, AsRunEnding::StoppedByOperator);
        if (channel(c).leaving)
            logAsRun(c, *channel(c).leaving);
        channel(c).leaving.reset();
        endFailedOpens(c);
    }
}

void PlayoutCore::endOnAir(int c, AsRunEnding ending)
{
    ChannelRuntime &runtime = channel(c);
    if (!runtime.onAir)
        return;
    if (runtime.leaving)  // its change never came: it goes with the time it ended
        logAsRun(c, *runtime.leaving);
    runtime.leaving = runtime.onAir;
    runtime.onAir.reset();
    runtime.leaving->lastFrame = services_.clock->now();
    runtime.leaving->ending = ending;
}

// The player tells when its output changed clips: that moment is the last
// frame of the clip that left and the first of the one that followed. A
// player that cannot tell leaves the core's own times.
void PlayoutCore::settleAsRun(int c)
{
    ChannelRuntime &runtime = channel(c);
    if (!runtime.leaving || (runtime.player && runtime.player->ChangePending()))
        return;
    // The change that brought the clip on air is no news about its end.
    constexpr qint64 kSameChange = 200;
    const QDateTime change = runtime.player ? runtime.player->LastChange() : QDateTime();
    if (change.isValid() && runtime.leaving->firstFrame.msecsTo(change) > kSameChange) {
        runtime.leaving->lastFrame = change;
        if (runtime.onAir)
            runtime.onAir->firstFrame = change;
    }
    logAsRun(c, *runtime.leaving);
    runtime.leaving.reset();
}

// What the channel plays next is built ahead while the clip on air plays.
void PlayoutCore::prepareNext(int c, const QDateTime &now)
{
    ChannelRuntime &runtime = channel(c);
    const TPlayerProperty &rec = record(c);
    // Once a second is soon enough for what comes after a clip; a clip that
    // starts or stops asks at once.
    constexpr qint64 kDecisionInterval = 1000;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    if (nowMs < runtime.nextDecisionMs && nowMs >= runtime.nextDecisionMs - kDecisionInterval)
        return;
    runtime.nextDecisionMs = nowMs + kDecisionInterval;
    // A channel with nothing on air waits for its timed entry: one due within
    // this time is what goes to air next.
    constexpr qint64 kIdleLookAhead = 60000;
    NextClip wanted;
    if (const std::optional<NextClip> relay = relayNextClip(c, now)) {
        wanted = *relay;
    } else if (runtime.onAir || rec.AutoSchedule) {
        const qint64 remaining = runtime.onAir
                                     ? std::max<qint64>(0, runtime.player->MediaLength() - runtime.player->Position())
                                     : kIdleLookAhead;
        wanted = NextStepFor(NextUse::Tell, rec, runtime.program, runtime.queue, runtime.manual, now, remaining).clip;
    }
    // A live source is not held open long before its time.
    constexpr qint64 kRelayLead = 10000;
    if (LooksLikeRelaySource(wanted.file) && wanted.startAt.isValid() && now.msecsTo(wanted.startAt) > kRelayLead)
        wanted = {};
    if (wanted == runtime.prepared)
        return;
    runtime.prepared = wanted;
    const QString file = wanted.file.isEmpty() || LooksLikeRelaySource(wanted.file)
                             ? wanted.file.trimmed()
                             : ResolveMediaFile(*services_.station, wanted.file);
    runtime.player->Prepare(file, wanted.startAt);
}

// A log that cannot be written must not stop the channel; the clip plays on
// regardless, and the channel page tells the operator until a line is written again.
void PlayoutCore::logAsRun(int c, const AsRunEntry &entry)
{
    const QString path = AsRunFileName(*services_.station, c, entry.firstFrame.date());
    const QString unwritable = AppendAsRun(path, entry) ? QString() : path;
    ChannelRuntime &runtime = channel(c);
    if (unwritable != runtime.unwritableAsRun) {
        runtime.unwritableAsRun = unwritable;
        services_.view->statusChanged(c);
    }
}

void PlayoutCore::failedToOpen(int c, const AsRunEntry &attempt)
{
    if (channel(c).failedOpens.fail(attempt, services_.clock->now().toMSecsSinceEpoch()))
        logAsRun(c, attempt);
    services_.view->statusChanged(c);
}

void PlayoutCore::endFailedOpens(int c)
{
    ChannelRuntime &runtime = channel(c);
    if (runtime.failedOpens.empty())
        return;
    for (const AsRunEntry &line : runtime.failedOpens.end())
        logAsRun(c, line);
    services_.view->statusChanged(c);
}

// A request of the play queue is never retried, so it goes at once; only the
// playlist, the channel's own or the filler of its schedule, tries again.
bool PlayoutCore::retryWaits(int c, qint64 nowMs) const
{
    const ChannelRuntime &runtime = channel(c);
    return runtime.failedOpens.waiting(nowMs) && (!record(c).AutoSchedule || runtime.queue.isEmpty());
}

void PlayoutCore::playSignalOff(int c)
{
    record(c).SendPending = false;
    services_.view->armPlaySignal(c);
}

bool PlayoutCore::isPlayingOrPaused(int c) const
{
    ChannelPlayer *player = channel(c).player;
    if (!player)
        return false;
    const TSigmaStates state = player->MediaState();
    return state == F_PLAYING || state == F_PAUSED;
}

void PlayoutCore::StartOverlays(WId host, WId output)
{
    OverlayLibrary *osd = services_.overlay;
    if (!osd || overlaysStarted_)
        return;
    const TPlayerProperty &first = services_.station->channels.front();
    osd->InitOSDRm(host, true, true);
    osd->SetHandleOSDRm(output);
    osd->SetScrollFontPropertyRm(1, first.FontName, first.FontSize, 0xFFFFFF);
    osd->SetFullScreenOSDRm(true);
    osd->LoadLogoFileOSDRm(0, 0, services_.outputSize.width(), services_.outputSize.height(), first.StopTVFile);
    osd->ClearBufferRmOSDRm();
    osd->UpdateBufferRmOSDRm();
    overlaysStarted_ = true;
}

void PlayoutCore::StopOverlays()
{
    if (!overlaysStarted_)
        return;
    services_.overlay->FreeOSDRm();
    overlaysStarted_ = false;
}
