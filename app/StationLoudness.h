#pragma once

#include "loudness/LoudnessSurvey.h"
#include "loudness/LoudnessTable.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <vector>

class PlayoutCore;
class QTimer;
class TDM;
struct Station;

// The station's loudness: what the players read (the measured files, the
// channels' settings) and the survey that measures the library's clips
// without a measurement, those due on air soonest first. A clip plays at its
// own level until it is measured. Interface thread.
class StationLoudness : public QObject {
    Q_OBJECT
public:
    StationLoudness(TDM &dm, const Station &station, LoudnessSurvey::Measure measure, QObject *parent = nullptr);

    LoudnessTable &table() { return table_; }
    // What the channels have coming up; asked at every look at the library.
    void setAirTimes(std::function<std::vector<AirTime>()> airTimes) { airTimes_ = std::move(airTimes); }
    // Looks at the library now and then once a minute.
    void start();
    // Reads the measured clips and the clips to measure again.
    void look();
    // The channels' settings changed (the parameters dialog).
    void takeSettings();

signals:
    // A clip's measurement was stored.
    void clipMeasured(int clipId);

private:
    void store(int clipId, const QString &file, const ClipLoudness &loudness);

    TDM &dm_;
    const Station &station_;
    LoudnessTable table_;
    LoudnessSurvey survey_;
    std::function<std::vector<AirTime>()> airTimes_;
    QTimer *timer_ = nullptr;
};

// The files the channels play from now on and when: today's schedule rows
// by their planned starts, the manual playlist's rows after the current one.
std::vector<AirTime> UpcomingAirTimes(const PlayoutCore &playout, const QDateTime &now);
