#pragma once

#include "watch/WatchKind.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

// What the station shows the office: a plain value the interface thread makes
// at each tick and the status server reads from its own thread.
struct ChannelStatus {
    struct Alarm {
        WatchKind kind;
        QDateTime since;
    };
    struct Counters {
        quint64 framesSent = 0;
        quint64 framesDropped = 0;
        quint64 framesRepeated = 0;
        quint64 clipsStarted = 0;
        quint64 clipsFailed = 0;
        quint64 lateStarts = 0;
        quint64 alarmsRaised[kWatchKinds] = {};
    };

    int channel = 0;
    QString title;
    bool engine = false;
    QString state;  // "playing", "paused", "stopped" or "stop-picture"
    QString clip;
    QString file;
    double position = 0;  // seconds
    double duration = 0;
    QString nextClip;     // empty: nothing known next
    QDateTime nextStart;  // invalid: follows the clip on air
    std::vector<Alarm> alarms;
    Counters counters;
    QImage picture;  // the output a moment ago; null: none yet
};

struct StationStatus {
    QString station;
    QDateTime time;
    std::vector<ChannelStatus> channels;
};

// {"station": ..., "time": ..., "channels": [...]}, times in ISO 8601 with their offset.
QByteArray StatusJson(const StationStatus &status);
// The counters and standing alarms in Prometheus's text format.
QByteArray StatusMetrics(const StationStatus &status);

// The latest status, handed from the thread that makes it to the threads that read it.
class StatusBoard {
public:
    void publish(StationStatus status)
    {
        auto next = std::make_shared<const StationStatus>(std::move(status));
        std::lock_guard lock(mutex_);
        latest_ = std::move(next);
    }
    std::shared_ptr<const StationStatus> latest() const
    {
        std::lock_guard lock(mutex_);
        return latest_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const StationStatus> latest_ = std::make_shared<const StationStatus>();
};
