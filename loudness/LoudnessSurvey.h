#pragma once

#include "data/ClipLoudness.h"
#include "loudness/SurveyOrder.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Measures the clips of the library that have no measurement yet, one at a
// time on a worker thread of low priority, so that the station on air and
// the interface never wait for it. Owned by the interface thread; the
// measurements come back there.
class LoudnessSurvey : public QObject {
    Q_OBJECT
public:
    using Measure = std::function<std::optional<ClipLoudness>(const QString &file, const std::atomic<bool> *cancel)>;

    explicit LoudnessSurvey(Measure measure, QObject *parent = nullptr);
    // Stops the measurement under way and waits for the worker.
    ~LoudnessSurvey() override;

    // The clips to measure, in this order, in place of those still waiting;
    // the clip being measured is not measured twice.
    void setWaiting(std::vector<WaitingClip> clips);
    std::size_t waiting() const;
    // A clip is being measured or waits.
    bool busy() const;

signals:
    // A clip's file was measured; a file missing at its turn is skipped.
    void measured(int clipId, const QString &file, const ClipLoudness &loudness);

private:
    void work();  // the worker thread

    Measure measure_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<WaitingClip> queue_;  // guarded by mutex_
    int current_ = -1;               // guarded by mutex_: the clip being measured
    std::atomic<bool> stop_{false};
    std::thread worker_;
};
