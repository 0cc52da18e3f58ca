#pragma once

#include <QString>
#include <QtGlobal>

// A request of the play queue: the schedule row it comes from, its audio
// track, its overlay text and its file.
struct PlayRequest {
    int row = -1;
    int track = 0;
    QString overlayText;
    QString file;
    bool relay = false;     // a timed relay: file is a live source's URL
    qint64 lengthMs = 0;    // a relay's time on air (the entry's length)
    bool operator==(const PlayRequest &) const = default;
};
