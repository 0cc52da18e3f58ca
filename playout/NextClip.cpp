/*
 * Picks what a channel does after the clip on air. With the automatic schedule off, NextStepFor
 * turns the manual playlist's marked entry mode into a step. With it on, a telling call may pick a
 * timed block first; otherwise the first queued request wins. If neither applies, it returns a
 * manual entry or a close, marked as the end of the block.
 */
#include "playout/NextClip.h"

#include "playout/ScheduleRules.h"

#include <optional>

namespace {

NextStep manualEntry(const ManualPlaylist &manual, int step)
{
    if (manual.isEmpty())
        return {};
    return {NextStep::Kind::ManualEntry, step, false, {manual.at(manual.rowForStep(step)).FileName, {}}};
}

// The earliest start point still to fire whose block starts before the clip
// on air ends, or, when nothing else would play, however far; of two at the
// same time the later row plays.
std::optional<NextStep> timedBlock(const TPlayerProperty &rec, const ProgramSchedule &program, bool nothingElse,
                                   const QDateTime &now, qint64 remainingMs)
{
    const TScheduleGroup *timed = nullptr;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    for (const TScheduleGroup &point : rec.TimedStarts) {
        // A point with no due time is skipped, and so is one more than 3000 ms overdue: a point
        // due at 10:00:00.000 still counts at 10:00:02.500 but not at 10:00:03.001.
        if (!point.dueMs || *point.dueMs + 3000 < nowMs)
            continue;
        if (!timed || *point.dueMs <= *timed->dueMs)
            timed = &point;
    }
    // A point due in 5000 ms, with 4000 ms left on the clip, is not taken unless nothing else
    // would play.
    if (!timed || !(*timed->dueMs <= nowMs + remainingMs || nothingElse))
        return std::nullopt;
    const PlayQueueBuild block = BuildPlayQueue(program, timed->EntryIndex, false, rec.CurrentEntry);
    if (!block.started || block.requests.isEmpty())
        return std::nullopt;
    return NextStep{NextStep::Kind::TimedBlock, 0, false,
                    {block.requests.first().file, QDateTime::fromMSecsSinceEpoch(*timed->dueMs)}};
}

}  // namespace

NextStep NextStepFor(NextUse use, const TPlayerProperty &rec, const ProgramSchedule &program, const QList<PlayRequest> &queue,
                     const ManualPlaylist &manual, const QDateTime &now, qint64 remainingMs)
{
    if (!rec.AutoSchedule) {
        switch (manual.markedEntryMode()) {
        case 0:
            return manualEntry(manual, 1);
        case 1:
            return manualEntry(manual, 0);
        case 2:
            return {NextStep::Kind::Stop, 0, false, {}};
        default:
            return {};
        }
    }
    // Only a telling call looks at timed blocks.
    if (use == NextUse::Tell) {
        if (const std::optional<NextStep> timed =
                timedBlock(rec, program, queue.isEmpty() && manual.isEmpty(), now, remainingMs))
            return *timed;
    }
    if (!queue.isEmpty())
        return {NextStep::Kind::QueuedRequest, 0, false, {queue.first().file, {}}};
    NextStep dry = manual.isEmpty() ? NextStep{NextStep::Kind::Close, 0, false, {}}
                                    : manualEntry(manual, rec.ScheduleStarted ? 0 : 1);
    dry.blockEnds = true;
    return dry;
}
