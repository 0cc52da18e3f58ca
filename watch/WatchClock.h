#pragma once

#include <QtGlobal>

#include <chrono>

// The monotonic milliseconds the output tap and the watch's evaluations share.
inline qint64 WatchClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
