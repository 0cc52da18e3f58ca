/*
 * Tracks a channel's run of failed opens as a list of distinct clips, together with a retry time.
 * fail records each attempt and moves the retry time on; waiting compares against that time. end
 * hands back the clips that need a closing line and resets every field for the next run.
 */
#include "playout/FailedOpens.h"

#include <algorithm>

namespace {

// The same file on another row, or from another source, counts as a different clip.
bool sameClip(const AsRunEntry &a, const AsRunEntry &b)
{
    return a.source == b.source && a.row == b.row && a.file == b.file;
}

}  // namespace

qint64 FailedOpens::RetryDelayMs(int repeats)
{
    constexpr qint64 kFirstDelay = 250;
    constexpr qint64 kLongestDelay = 5000;
    if (repeats <= 0)
        return 0;
    // The delay doubles from 250 ms: 1 repeat gives 250, 4 give 2000, 5 give 4000; from 6 on the
    // shift stops at 5 (8000), which is capped to 5000.
    return std::min(kFirstDelay << std::min(repeats - 1, 5), kLongestDelay);
}

bool FailedOpens::fail(const AsRunEntry &attempt, qint64 nowMs)
{
    const auto known = std::find_if(clips_.begin(), clips_.end(), [&](const AsRunEntry &c) { return sameClip(c, attempt); });
    // A first failure leaves repeats_ as it is, so a run of different clips failing keeps a delay
    // of 0.
    const bool first = known == clips_.end();
    if (first) {
        clips_.push_back(attempt);
        last_ = clips_.size() - 1;
    } else {
        known->lastFrame = attempt.lastFrame;
        ++known->attempts;
        last_ = std::size_t(known - clips_.begin());
        ++repeats_;
    }
    retryAtMs_ = nowMs + RetryDelayMs(repeats_);
    return first;
}

std::vector<AsRunEntry> FailedOpens::end()
{
    std::vector<AsRunEntry> closing;
    for (const AsRunEntry &clip : clips_) {
        // Clips that failed only once already have their line from fail.
        if (clip.attempts > 1)
            closing.push_back(clip);
    }
    clips_.clear();
    last_ = 0;
    repeats_ = 0;
    retryAtMs_ = 0;
    return closing;
}

AsRunEntry FailedOpens::last() const
{
    return clips_.empty() ? AsRunEntry{} : clips_[last_];
}
