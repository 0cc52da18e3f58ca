#include "playout/PlayoutCore.h"

#include "data/Configuration.h"
#include "data/DateTimeText.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"
#include "playout/ChannelPlayer.h"
#include "playout/ManualListStore.h"
#include "playout/PlayRequest.h"
#include "playout/PlayoutView.h"
#include "playout/RecoveryRules.h"
#include "playout/RunRecord.h"
#include "playout/ScheduleRules.h"
#include "overlay/OverlayLibrary.h"
#include "platform/Clock.h"

#include <QFileInfo>

PlayoutCore::PlayoutCore(const Services &services, std::vector<ChannelPlayer *> players) : services_(services)
{
    channels_.resize(services_.station->channels.size());
    for (std::size_t c = 0; c < channels_.size() && c < players.size(); ++c)
        channels_[c].player = players[c];
    if (services_.runRecord && !services_.runRecord->previousRunEndedCleanly()) {
        for (ChannelRuntime &runtime : channels_)
            runtime.joinPending = true;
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
    services_.view->programScheduleChanged(c);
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

bool PlayoutCore::PlayNextQueued(int c)
{
    QStringList &queue = channel(c).queue;
    if (queue.isEmpty())
        return false;
    const std::optional<PlayRequest> request = SplitPlayRequest(queue.takeFirst());
    if (!request)
        return true;
    EntryOnAir entry;
    entry.date = record(c).ScheduleDate;
    entry.row = request->row;
    entry.file = request->file;
    entry.startedAt = services_.clock->now();
    if (playNoted(c, entry, request->overlayText, -1, request->track)) {
        record(c).CurrentEntry = request->row;
        services_.view->programScheduleChanged(c);
    }
    return true;
}

bool PlayoutCore::PlayClipFile(int c, const QString &file, const QString &overlayText, int clipId, int track,
                               qint64 startAtMs)
{
    const QDateTime asked = services_.clock->now();
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);
    ChannelPlayer *player = runtime.player;
    if (!player || player->DriverOK() == -1)
        return false;
    const QString resolved = ResolveMediaFile(*services_.station, file);
    if (resolved.isEmpty())
        return false;

    runtime.audioTrack = track & 0xff;
    player->SetAudioTrack(runtime.audioTrack);
    bool started = false;
    if (player->Open(resolved) >= 0) {
        player->SetVolume(services_.view->volumeBar(c));
        if (services_.overlay)
            services_.overlay->SetScrollBackColor(player->OverlayColorKey());
        if (rec.PlayState <= 0)
            rec.PlayState = 2;
        rec.ClipOsd = overlayText;
        rec.OsdDirty = true;
        // Seeking before it runs, so no frame of the clip's beginning reaches the output.
        const qint64 at = startAtMs > 0 ? startAtMs + asked.msecsTo(services_.clock->now()) : 0;
        if (at > 0 && (player->MediaLength() <= 0 || at < player->MediaLength()))
            player->SetPosition(at);
        player->Play();
        runtime.positionRange = player->MediaLength();
        started = true;
        if (!rec.SendPending) {
            rec.SendPending = true;
            services_.view->armPlaySignal(c);
        }
    }
    runtime.lastFileShown = QFileInfo(resolved).completeBaseName();
    if (services_.store && clipId != -1)
        services_.store->addRanking(clipId);
    services_.view->statusChanged(c);
    return started;
}

void PlayoutCore::CloseChannel(int c)
{
    ChannelRuntime &runtime = channel(c);
    if (runtime.player)
        runtime.player->Close();
    if (services_.runRecord)
        services_.runRecord->noteOffAir(c);
    runtime.lastFileShown.clear();
    runtime.positionRange = 1;
    record(c).ClipOsd.clear();
    record(c).OsdDirty = true;
    services_.view->statusChanged(c);
}

void PlayoutCore::SwitchEngine(int c, bool on)
{
    TPlayerProperty &rec = record(c);
    if (rec.AutoSchedule == on)
        return;
    rec.AutoSchedule = on;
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
