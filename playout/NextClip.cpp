#include "playout/NextClip.h"

#include "playout/PlayRequest.h"
#include "playout/ScheduleRules.h"

#include <optional>

namespace {

QString requestFile(const QString &request)
{
    const std::optional<PlayRequest> split = SplitPlayRequest(request);
    return split ? split->file : QString();
}

NextClip manualEntry(const ManualPlaylist &manual, int step)
{
    if (manual.isEmpty())
        return {};
    return {manual.at(manual.rowForStep(step)).FileName, {}};
}

}  // namespace

NextClip NextClipFor(const TPlayerProperty &rec, const ProgramSchedule &program, const QStringList &queue,
                     const ManualPlaylist &manual, const QDateTime &now, qint64 remainingMs)
{
    if (!rec.AutoSchedule) {
        switch (manual.markedEntryMode()) {
        case 0:
            return manualEntry(manual, 1);
        case 1:
            return manualEntry(manual, 0);
        default:
            return {};
        }
    }

    // The earliest start point still to fire; of two at the same time the later row plays.
    const TScheduleGroup *timed = nullptr;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    for (const TScheduleGroup &point : rec.TimedStarts) {
        if (!point.dueMs || *point.dueMs + 3000 < nowMs)
            continue;
        if (!timed || *point.dueMs <= *timed->dueMs)
            timed = &point;
    }
    const bool cutsIn = timed && *timed->dueMs <= nowMs + remainingMs;
    const bool nothingElse = queue.isEmpty() && manual.isEmpty();
    if (timed && (cutsIn || nothingElse)) {
        const PlayQueueBuild block = BuildPlayQueue(program, timed->EntryIndex, false, rec.CurrentEntry);
        if (block.started && !block.requests.isEmpty())
            return {requestFile(block.requests.first()), QDateTime::fromMSecsSinceEpoch(*timed->dueMs)};
    }
    if (!queue.isEmpty())
        return {requestFile(queue.first()), {}};
    return manualEntry(manual, rec.ScheduleStarted ? 0 : 1);
}
