#include "CrawlEngine.h"

#include <ctime>

namespace vestra {

using Clock = std::chrono::steady_clock;

namespace {

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

CrawlEngine::CrawlEngine(std::function<void()> viewChanged) : viewChanged_(std::move(viewChanged)) {}

CrawlEngine::~CrawlEngine()
{
    endThread();
}

CrawlState CrawlEngine::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

StepResult CrawlEngine::step()
{
    StepResult result;
    bool changed;
    {
        std::lock_guard lock(mutex_);
        const CrawlView before = viewOf(state_);
        result = crawlStep(state_);
        changed = !(viewOf(state_) == before);
    }
    if (changed && viewChanged_)
        viewChanged_();
    return result;
}

StepTiming CrawlEngine::stepTiming() const
{
    std::lock_guard lock(mutex_);
    StepTiming t = timing_;
    t.varianceMs2 = t.steps > 1 ? m2_ / double(t.steps - 1) : 0;
    return t;
}

void CrawlEngine::resetStepTiming()
{
    std::lock_guard lock(mutex_);
    timing_ = {};
    m2_ = 0;
    lastStepStart_ = {};
}

void CrawlEngine::startThread()
{
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void CrawlEngine::endThread()
{
    change([](CrawlState &s) { s.remainingPasses = CrawlState::kEndThread; });
    if (thread_.joinable())
        thread_.join();
}

// TVideoThread. Steps are timed from the previous step's deadline, not from
// when the step ended, so the mean interval holds; a thread that fell more
// than a step behind starts afresh instead of catching up in a burst.
void CrawlEngine::run()
{
    Clock::time_point deadline = Clock::now();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const auto last = deadline;
            for (;;) {
                const auto interval = std::chrono::milliseconds(state_.intervalMs);
                deadline = last + interval;
                const auto now = Clock::now();
                if (now >= deadline) {
                    if (now - deadline > interval)
                        deadline = now;
                    break;
                }
                // Wakes early when the state changes: a new interval counts at once.
                wakeup_.wait_until(lock, deadline);
                if (state_.remainingPasses <= CrawlState::kEndThread)
                    break;
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (state_.remainingPasses <= CrawlState::kEndThread)
                return;
            const auto now = Clock::now();
            if (lastStepStart_ != Clock::time_point{}) {
                // Welford's running mean and variance of the step intervals.
                const double ms = std::chrono::duration<double, std::milli>(now - lastStepStart_).count();
                ++timing_.steps;
                const double delta = ms - timing_.meanMs;
                timing_.meanMs += delta / double(timing_.steps);
                m2_ += delta * (ms - timing_.meanMs);
            }
            lastStepStart_ = now;
            timing_.threadCpuSeconds = threadCpuSeconds();
        }
        try {
            if (step() == StepResult::EndThread)
                return;
        } catch (...) {
            // A failed step is skipped; the crawl goes on.
        }
    }
}

}  // namespace vestra
