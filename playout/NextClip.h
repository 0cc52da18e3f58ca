#pragma once

#include "data/ScheduleList.h"
#include "data/StationRecords.h"
#include "playout/ManualPlaylist.h"

#include <QDateTime>
#include <QStringList>

// The clip a channel will most likely ask its player for next, so the player
// can have it ready: the file as the schedule or playlist names it, and for a
// timed entry its set time.
struct NextClip {
    QString file;
    QDateTime startAt;
    bool operator==(const NextClip &) const = default;
};

// What comes after the clip on air, by the engine's own rules: a timed entry
// whose block starts before the clip on air ends (remainingMs from now), else
// the next request of the play queue, else the manual playlist entry the
// engine takes when the queue runs dry; on the manual playlist, the entry its
// play mode leads to. Nothing when the channel stops after the clip.
NextClip NextClipFor(const TPlayerProperty &rec, const ProgramSchedule &program, const QStringList &queue,
                     const ManualPlaylist &manual, const QDateTime &now, qint64 remainingMs);
