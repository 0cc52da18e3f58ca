#pragma once

#include <QString>

#include <vector>

// A clip waiting for its measurement.
struct WaitingClip {
    int clipId = -1;
    QString file;
};

// When a file is due on air: a schedule row's planned start, a manual
// playlist entry after those before it.
struct AirTime {
    QString file;
    qint64 atMs = 0;
};

// The order to measure the waiting clips in: those due on air soonest first
// (a file is matched by its path, else by its name), then the others in the
// order given. Air times already past are not counted.
std::vector<WaitingClip> MeasuringOrder(std::vector<WaitingClip> waiting, const std::vector<AirTime> &airTimes, qint64 nowMs);
