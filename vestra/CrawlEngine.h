#pragma once

#include "CrawlState.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vestra {

// How evenly the crawl thread has stepped: the intervals between the starts
// of its steps and the processor time the thread has used.
struct StepTiming {
    long long steps = 0;
    double meanMs = 0;
    double varianceMs2 = 0;
    double threadCpuSeconds = 0;
};

// The crawl state under its lock, and TVideoThread, the thread that steps it.
// The exports change the state through change(); the thread waits the step
// interval, steps, and calls viewChanged (on the crawl thread) whenever what
// the window shows has changed. The window then picks the view up on its own
// thread.
class CrawlEngine {
public:
    explicit CrawlEngine(std::function<void()> viewChanged);
    ~CrawlEngine();
    CrawlEngine(const CrawlEngine &) = delete;
    CrawlEngine &operator=(const CrawlEngine &) = delete;

    template <typename Change>
    decltype(auto) change(Change &&f)
    {
        struct Wake {
            std::condition_variable &cv;
            ~Wake() { cv.notify_all(); }
        } wake{wakeup_};
        std::lock_guard lock(mutex_);
        return f(state_);
    }
    CrawlState state() const;

    // One step as the thread takes it; tests call it to step by hand.
    StepResult step();

    StepTiming stepTiming() const;
    void resetStepTiming();

    void startThread();
    // Ends the thread (remaining passes -1000) and waits for it.
    void endThread();
    bool threadRunning() const { return thread_.joinable(); }

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    CrawlState state_;
    std::function<void()> viewChanged_;
    std::thread thread_;

    // Crawl thread only, read under mutex_.
    std::chrono::steady_clock::time_point lastStepStart_{};
    StepTiming timing_;
    double m2_ = 0;
};

}  // namespace vestra
