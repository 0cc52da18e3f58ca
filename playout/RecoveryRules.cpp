/*
 * Plain recovery rules: whether two recorded entries are the same, whether the last two stops on
 * an entry make a crash loop, how long a restart waits, and how a start rejoins an interrupted
 * entry.
 */
#include "playout/RecoveryRules.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr qint64 kCrashLoopWindowMs = 60 * 1000;

}  // namespace

bool EntryOnAir::sameEntry(const EntryOnAir &other) const
{
    if (source != other.source || file != other.file)
        return false;
    return source == Source::Manual || (date == other.date && row == other.row);
}

bool IsCrashLoop(const std::vector<QDateTime> &stopsOnEntry)
{
    if (stopsOnEntry.size() < 2)
        return false;
    const QDateTime &last = stopsOnEntry.back();
    const QDateTime &before = stopsOnEntry[stopsOnEntry.size() - 2];
    // Only the last two stops count, in either order because of abs; a stamp that did not read is
    // invalid and never makes a loop.
    return before.isValid() && last.isValid() && std::abs(before.msecsTo(last)) <= kCrashLoopWindowMs;
}

qint64 RestartDelayMs(int uncleanStopsInARow)
{
    constexpr int kFreeRestarts = 3;
    constexpr qint64 kFirstDelayMs = 5000;
    constexpr qint64 kLongestDelayMs = 60000;
    if (uncleanStopsInARow <= kFreeRestarts)
        return 0;
    qint64 delay = kFirstDelayMs;
    // Example: 4 stops give 5000 ms, 5 give 10000, 6 give 20000, 7 give 40000; 8 double once more
    // to 80000, which min caps at 60000.
    for (int n = kFreeRestarts + 1; n < uncleanStopsInARow && delay < kLongestDelayMs; ++n)
        delay *= 2;
    return std::min(delay, kLongestDelayMs);
}

JoinAction DecideJoin(qint64 positionMs, qint64 lengthMs)
{
    if (positionMs <= 0)
        return JoinAction::FromStart;
    // An unknown length (0) never leads to the next entry: any positive position then seeks.
    if (lengthMs > 0 && positionMs >= lengthMs)
        return JoinAction::NextEntry;
    return JoinAction::SeekTo;
}
