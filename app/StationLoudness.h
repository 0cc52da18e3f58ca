#pragma once

#include "loudness/LoudnessSurvey.h"
#include "loudness/LoudnessTable.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class PlayoutCore;
class ProfileFile;
class QTimer;
class TDM;
struct Station;

// The station's loudness: what the players read (the measured files, the
// channels' settings) and the survey that measures the library's clips
// without a measurement, those due on air soonest first. A clip plays at its
// own level until it is measured; without a measure the station only reads
// the measurements the library holds. Interface thread.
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
    bool measures_ = false;
    LoudnessSurvey survey_;
    std::function<std::vector<AirTime>()> airTimes_;
    QHash<int, QString> storedFiles_;  // the file names of the clips waiting, as the library has them
    QTimer *timer_ = nullptr;
};

// What the channels' sections of the configuration hold for their loudness
// and the station cannot take (a target outside -40 to -5 LUFS, a ceiling
// outside -10 to 0 dBTP, words that are no number): one message each; those
// channels keep the defaults.
QStringList RefusedLoudnessSettings(const ProfileFile &ini, int channels);

// The files the channels play from now on and when: today's schedule rows
// by their planned starts, the manual playlist's rows after the current one.
std::vector<AirTime> UpcomingAirTimes(const PlayoutCore &playout, const QDateTime &now);
