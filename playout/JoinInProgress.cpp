// Back on air after an unclean stop. The first start of each channel joins
// the entry that would be on air by now at the position it would have
// reached, and an entry that stopped the station twice within a minute is
// skipped as a file that does not open would be.
#include "data/Configuration.h"
#include "data/ScheduleTime.h"
#include "platform/Clock.h"
#include "playout/AsRunLog.h"
#include "playout/ChannelPlayer.h"
#include "playout/PlayoutCore.h"
#include "playout/PlayoutView.h"
#include "playout/RecoveryRules.h"
#include "playout/RunRecord.h"

#include <algorithm>

EntryOnAir PlayoutCore::scheduleEntryOnAir(int c, const PlayRequest &request) const
{
    EntryOnAir entry;
    entry.date = record(c).ScheduleDate;
    entry.row = request.row;
    entry.file = request.file;
    entry.startedAt = services_.clock->now();
    return entry;
}

ClipOrigin PlayoutCore::scheduleOrigin(int c, const PlayRequest &request, AsRunEnding replacedEnding) const
{
    const ChannelRuntime &runtime = channel(c);
    ClipOrigin origin{AsRunSource::Schedule, request.row, QString(), QString(), replacedEnding};
    if (request.row >= 0 && request.row < int(runtime.program.size())) {
        const ScheduleEntry &entry = runtime.program[std::size_t(request.row)];
        origin.name = entry.Name;
        origin.setTime = entry.FixedTime.trimmed();
    }
    return origin;
}

bool PlayoutCore::playNoted(int c, EntryOnAir entry, const QString &overlayText, int clipId, int track,
                            const ClipOrigin &origin, qint64 startAtMs)
{
    // A file that is not there is never opened, so it cannot stop the station
    // while it opens: the record stays as it is and the disk is left alone.
    RunRecord *runRecord = services_.runRecord && !ResolveMediaFile(*services_.station, entry.file).isEmpty()
                               ? services_.runRecord
                               : nullptr;
    const std::optional<EntryOnAir> before = runRecord ? runRecord->onAir(c) : std::nullopt;
    entry.name = origin.name;
    if (runRecord)
        runRecord->noteOnAir(c, entry);
    const bool started = PlayClipFile(c, entry.file, overlayText, clipId, track, origin, startAtMs);
    if (!started && runRecord) {
        if (before)
            runRecord->noteOnAir(c, *before);
        else
            runRecord->noteOffAir(c);
    }
    return started;
}

// The as-run log of each channel gets the clip that was on air when the
// station stopped: its line was still to be written when the clip left the air.
void PlayoutCore::markInterruptions()
{
    for (int c = 0; c < channelCount(); ++c) {
        const std::optional<EntryOnAir> interrupted = services_.runRecord->interruptedEntry(c);
        const std::vector<QDateTime> stops = services_.runRecord->stopsOnInterruptedEntry(c);
        if (!interrupted || stops.empty())
            continue;
        AsRunEntry line;
        line.firstFrame = interrupted->startedAt.isValid() ? interrupted->startedAt : stops.back();
        line.lastFrame = stops.back();
        line.name = interrupted->name;
        line.file = interrupted->file;
        line.source = interrupted->source == EntryOnAir::Source::Manual ? AsRunSource::Playlist : AsRunSource::Schedule;
        line.row = interrupted->row;
        line.ending = AsRunEnding::Interrupted;
        logAsRun(c, line);
    }
}

// A block starts (a timed start point or the resume when the engine is on).
void PlayoutCore::startBlock(int c, const QDateTime &now, AsRunEnding replacedEnding)
{
    ChannelRuntime &runtime = channel(c);
    if (!runtime.joinPending) {
        PlayNextQueued(c, replacedEnding);
        return;
    }
    runtime.joinPending = false;
    TPlayerProperty &rec = record(c);
    while (!runtime.queue.isEmpty()) {
        const PlayRequest request = runtime.queue.takeFirst();
        const EntryOnAir entry = scheduleEntryOnAir(c, request);
        const ClipOrigin origin = scheduleOrigin(c, request, replacedEnding);
        if (services_.runRecord && services_.runRecord->isCrashLoop(c, entry)) {
            AsRunEntry line{now, now, origin.name, entry.file, AsRunSource::Schedule, entry.row, origin.setTime,
                            AsRunEnding::SkippedAfterStops};
            logAsRun(c, line);
            continue;
        }
        const std::optional<int> start = request.row >= 0 && request.row < int(runtime.program.size())
                                             ? ParseSeconds(runtime.program[std::size_t(request.row)].StartTime)
                                             : std::nullopt;
        const qint64 position = start ? now.time().msecsSinceStartOfDay() - qint64(*start) * 1000 : 0;
        if (!playNoted(c, entry, request.overlayText, -1, request.track, origin, std::max<qint64>(position, 0)))
            return;
        rec.CurrentEntry = request.row;
        services_.view->programScheduleChanged(c);
        switch (DecideJoin(position, runtime.player->MediaLength())) {
        case JoinAction::FromStart:
            return;
        case JoinAction::SeekTo:
            noteJoinedAt(c, position);
            return;
        case JoinAction::NextEntry:
            if (runtime.queue.isEmpty())
                clipEnded(c);
            break;
        }
    }
}

// A channel that was playing its manual playlist when the station stopped
// goes on with the entry it had on air.
void PlayoutCore::resumeManualAfterUncleanStop(int c)
{
    ChannelRuntime &runtime = channel(c);
    runtime.joinPending = false;
    const std::optional<EntryOnAir> interrupted =
        services_.runRecord ? services_.runRecord->interruptedEntry(c) : std::nullopt;
    if (!interrupted || interrupted->source != EntryOnAir::Source::Manual)
        return;
    ManualPlaylist &list = runtime.manual;
    int row = -1;
    for (int r = 0; r < list.count() && row < 0; ++r) {
        if (list.at(r).FileName == interrupted->file)
            row = r;
    }
    if (row < 0)
        return;
    list.mark(row, 3);
    if (services_.runRecord->isCrashLoop(c, *interrupted)) {
        const QDateTime now = services_.clock->now();
        logAsRun(c, AsRunEntry{now, now, list.at(row).ClipName, interrupted->file, AsRunSource::Playlist, row, QString(),
                               AsRunEnding::SkippedAfterStops});
        if (list.count() > 1)
            PlayManualEntry(c, 1);
        else
            record(c).PlayState = 0;
        return;
    }
    const qint64 position = interrupted->startedAt.isValid() ? interrupted->startedAt.msecsTo(services_.clock->now()) : 0;
    if (!PlayManualEntry(c, 0, AsRunEnding::StoppedByOperator, std::max<qint64>(position, 0)))
        return;
    switch (DecideJoin(position, runtime.player->MediaLength())) {
    case JoinAction::FromStart:
        break;
    case JoinAction::SeekTo:
        noteJoinedAt(c, position);
        break;
    case JoinAction::NextEntry:
        clipEnded(c);
        break;
    }
}

// The run record keeps when the joined entry's position was 0.
void PlayoutCore::noteJoinedAt(int c, qint64 positionMs)
{
    if (RunRecord *runRecord = services_.runRecord) {
        if (std::optional<EntryOnAir> entry = runRecord->onAir(c)) {
            entry->startedAt = services_.clock->now().addMSecs(-positionMs);
            runRecord->noteOnAir(c, *entry);
        }
    }
}
