/*
 * Measures queued clips on one worker thread that starts in the constructor. setWaiting() replaces
 * the queue under mutex_ and wakes the worker. The worker takes the front clip, records it in
 * current_, measures it outside the lock with stop_ as the cancel flag, and posts each result to
 * this object's thread as the measured signal. The destructor sets stop_, empties the queue, wakes
 * the worker and joins it.
 */
#include "loudness/LoudnessSurvey.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

LoudnessSurvey::LoudnessSurvey(Measure measure, QObject *parent) : QObject(parent), measure_(std::move(measure))
{
    // Started in the body, after all members, measure_ included, are initialised.
    worker_ = std::thread([this] { work(); });
}

LoudnessSurvey::~LoudnessSurvey()
{
    {
        std::lock_guard lock(mutex_);
        // stop_ is set under the lock, so the worker cannot miss it between testing its wait
        // predicate and going to sleep.
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void LoudnessSurvey::setWaiting(std::vector<WaitingClip> clips)
{
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        for (WaitingClip &clip : clips) {
            // A clip that is being measured right now is not queued again.
            if (clip.clipId != current_)
                queue_.push_back(std::move(clip));
        }
    }
    wake_.notify_all();
}

std::size_t LoudnessSurvey::waiting() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool LoudnessSurvey::busy() const
{
    std::lock_guard lock(mutex_);
    // Counts the clip under measurement as well as the queue.
    return current_ >= 0 || !queue_.empty();
}

void LoudnessSurvey::work()
{
    // The decoding threads the measurement starts inherit the lower priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    for (;;) {
        WaitingClip clip;
        {
            std::unique_lock lock(mutex_);
            // Reset before waiting, so busy() is false while the worker is idle.
            current_ = -1;
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_)
                return;
            clip = std::move(queue_.front());
            queue_.pop_front();
            current_ = clip.clipId;
        }
        // Measured without the lock, so setWaiting(), waiting() and busy() do not block; stop_
        // lets the destructor cut a long measurement short.
        const std::optional<ClipLoudness> result = measure_(clip.file, &stop_);
        // A result that finishes while stopping is dropped.
        if (result && !stop_) {
            // Runs on the interface thread, unless this object is gone by then.
            QMetaObject::invokeMethod(
                this, [this, clip, loudness = *result] { emit measured(clip.clipId, clip.file, loudness); },
                Qt::QueuedConnection);
        }
    }
}
