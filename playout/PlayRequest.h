#pragma once

#include <QString>

// A request of the play queue: the schedule row it comes from, its audio
// track, its overlay text and its file.
struct PlayRequest {
    int row = -1;
    int track = 0;
    QString overlayText;
    QString file;
    bool operator==(const PlayRequest &) const = default;
};
