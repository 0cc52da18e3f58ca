#pragma once

#include "playout/AsRunLog.h"

#include <QtGlobal>

#include <vector>

// A channel's run of failed opens: the clips it was asked for and could not
// open since it last started one. Each clip's first failure goes to the
// as-run log at once; a clip that failed again gets one more line, with its
// count, when the run ends. The playlist is tried again later after each
// failure that repeats a clip of the run, up to a few seconds apart, so a
// share that went offline does not keep the channel and the disk busy ten
// times a second.
class FailedOpens {
public:
    // The attempt failed at nowMs. True when its clip had not failed before
    // in this run: its line goes to the log now.
    bool fail(const AsRunEntry &attempt, qint64 nowMs);
    // The run ends (a clip started, the channel stopped): the closing lines of
    // the clips that failed more than once, from their first to their last failure.
    std::vector<AsRunEntry> end();

    bool empty() const { return clips_.empty(); }
    // The clip that failed last, as its closing line would read now.
    AsRunEntry last() const;
    // While true, the playlist is not tried again.
    bool waiting(qint64 nowMs) const { return !clips_.empty() && nowMs < retryAtMs_; }

    // The pause before the next try, after this many failures that repeated a clip of the run.
    static qint64 RetryDelayMs(int repeats);

private:
    std::vector<AsRunEntry> clips_;
    std::size_t last_ = 0;
    int repeats_ = 0;
    qint64 retryAtMs_ = 0;
};
