#pragma once

#include "data/ScheduleList.h"
#include "data/StationRecords.h"
#include "playout/ManualPlaylist.h"
#include "playout/PlayRequest.h"

#include <QDateTime>
#include <QList>

// The clip a channel asks its player for next: the file as the schedule or
// playlist names it, and for a timed entry its set time.
struct NextClip {
    QString file;
    QDateTime startAt;
    bool operator==(const NextClip &) const = default;
};

// What a channel goes on with after the clip on air.
struct NextStep {
    enum class Kind {
        Nothing,        // the channel keeps what it shows
        ManualEntry,    // the manual playlist's entry manualStep after the marked one
        QueuedRequest,  // the first request of the play queue
        TimedBlock,     // a timed entry's block; its start point starts it at its set time
        Close,          // the engine ran dry: the channel closes and its play signal goes off
        Stop,           // the playlist entry stops the channel: the stop picture follows
    };
    Kind kind = Kind::Nothing;
    int manualStep = 0;
    bool blockEnds = false;  // the engine's block is over: no schedule row is on air any more
    NextClip clip;           // what the step opens; nothing for the steps that open nothing
};

// When the rule is asked.
enum class NextUse {
    Tell,  // while the clip plays, to prepare what follows: a timed entry that cuts in counts
    Do,    // the clip ended: what the channel does now (timed entries start from their start points)
};

// The engine's one rule for what comes after the clip on air. On the manual
// playlist: the entry its marked entry's play mode leads to. With the engine
// on: when telling, a timed entry whose block starts before the clip on air
// ends (remainingMs from now), or that is all that is left; else the next
// request of the play queue; else the manual playlist entry the engine takes
// when the queue runs dry; else the channel closes.
NextStep NextStepFor(NextUse use, const TPlayerProperty &rec, const ProgramSchedule &program, const QList<PlayRequest> &queue,
                     const ManualPlaylist &manual, const QDateTime &now, qint64 remainingMs);
