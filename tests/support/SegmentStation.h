#pragma once

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRgb>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <vector>

// A one-channel station in a temporary folder whose schedule starts a clip of
// one-second coloured segments at a set time, run as the real program on the
// test display; and a film of the output monitor that tells, frame by frame,
// which segment (which second of the clip) was on air.
class SegmentStation {
public:
    explicit SegmentStation(const QString &stationDir);

    // Makes the clip (ffmpeg) and writes the configuration and today's
    // schedule: the clip as a timed entry at setTime; engine on at start-up.
    bool prepare(const QDateTime &setTime, int clipSeconds, QString *error);
    const QDateTime &setTime() const { return setTime_; }

    // Starts the program; extra variables join the environment.
    void start(QProcess &station, const QProcessEnvironment &extra = {}) const;
    static bool waitForShown(QProcess &station);
    // ravelle-close, as another program on the machine would ask.
    bool requestClose() const;

private:
    QString stationDir_;
    QTemporaryDir root_;
    QDateTime setTime_;
};

struct FilmedFrame {
    qint64 wallMs = 0;  // since the epoch
    int segment = -1;   // the second of the clip on air, or -1 for anything else
    QRgb colour = 0;
};

// Films a 64×64 square in the middle of the output monitor, 50 frames a second.
class OutputFilm {
public:
    bool start(const QString &rawFile, double seconds);
    // Waits for the end of the film and reads it.
    std::vector<FilmedFrame> frames();

private:
    QProcess ffmpeg_;
    QString rawFile_;
};

// The segment a colour shows, or -1.
int SegmentOfColour(QRgb colour);

void SleepUntil(const QDateTime &moment);
