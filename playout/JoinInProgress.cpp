// Back on air after an unclean stop. The first start of each channel joins
// the entry that would be on air by now at the position it would have
// reached, and an entry that stopped the station twice within a minute is
// skipped as a file that does not open would be.
#include "data/ScheduleTime.h"
#include "platform/Clock.h"
#include "playout/ChannelPlayer.h"
#include "playout/PlayRequest.h"
#include "playout/PlayoutCore.h"
#include "playout/PlayoutView.h"
#include "playout/RecoveryRules.h"
#include "playout/RunRecord.h"

#include <algorithm>

bool PlayoutCore::playNoted(int c, const EntryOnAir &entry, const QString &overlayText, int clipId, int track,
                            qint64 startAtMs)
{
    RunRecord *runRecord = services_.runRecord;
    const std::optional<EntryOnAir> before = runRecord ? runRecord->onAir(c) : std::nullopt;
    if (runRecord)
        runRecord->noteOnAir(c, entry);
    const bool started = PlayClipFile(c, entry.file, overlayText, clipId, track, startAtMs);
    if (!started && runRecord) {
        if (before)
            runRecord->noteOnAir(c, *before);
        else
            runRecord->noteOffAir(c);
    }
    return started;
}

// A block starts (a timed start point or the resume when the engine is on).
void PlayoutCore::startBlock(int c, const QDateTime &now)
{
    ChannelRuntime &runtime = channel(c);
    if (!runtime.joinPending) {
        PlayNextQueued(c);
        return;
    }
    runtime.joinPending = false;
    TPlayerProperty &rec = record(c);
    while (!runtime.queue.isEmpty()) {
        const std::optional<PlayRequest> request = SplitPlayRequest(runtime.queue.takeFirst());
        if (!request)
            return;
        EntryOnAir entry;
        entry.date = rec.ScheduleDate;
        entry.row = request->row;
        entry.file = request->file;
        entry.startedAt = now;
        if (services_.runRecord && services_.runRecord->isCrashLoop(c, entry))
            continue;
        const std::optional<int> start = request->row >= 0 && request->row < int(runtime.program.size())
                                             ? ParseSeconds(runtime.program[std::size_t(request->row)].StartTime)
                                             : std::nullopt;
        const qint64 position = start ? now.time().msecsSinceStartOfDay() - qint64(*start) * 1000 : 0;
        if (!playNoted(c, entry, request->overlayText, -1, request->track, std::max<qint64>(position, 0)))
            return;
        rec.CurrentEntry = request->row;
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
        if (list.count() > 1)
            PlayManualEntry(c, 1);
        else
            record(c).PlayState = 0;
        return;
    }
    const qint64 position = interrupted->startedAt.isValid() ? interrupted->startedAt.msecsTo(services_.clock->now()) : 0;
    if (!PlayManualEntry(c, 0, std::max<qint64>(position, 0)))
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
