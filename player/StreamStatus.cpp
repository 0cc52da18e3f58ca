/*
 * Turns what the stream's thread knows about its sender into the state shown to the operator, and
 * sets the pause before each rebuild of a failed sender.
 */
#include "player/StreamStatus.h"

#include <algorithm>

// Order of precedence: refused, then failing, then an SRT stream with no receiver, then sending;
// only the sending state carries kbps.
StreamState StreamStateOf(const StreamSenderStatus &status)
{
    StreamState state;
    if (!status.refused.isEmpty()) {
        state.kind = StreamState::Kind::Refused;
        state.detail = status.refused;
        return state;
    }
    if (!status.failure.isEmpty()) {
        state.kind = StreamState::Kind::Failing;
        state.detail = status.failure;
        return state;
    }
    if (status.srt && !status.receiverConnected) {
        state.kind = StreamState::Kind::Waiting;
        return state;
    }
    state.kind = StreamState::Kind::Sending;
    state.kbps = status.kbps;
    return state;
}

// Attempts 1 to 4 give 1, 2, 4 and 8 s; attempt 5 would give 16 s and is capped at 10 s. Attempts
// below 1 count as 1.
int SenderRetryDelayMs(int attempt)
{
    const int doublings = std::clamp(attempt - 1, 0, 4);
    return std::min(10000, 1000 << doublings);
}
