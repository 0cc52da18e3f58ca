#pragma once

#include "player/StreamState.h"

#include <QString>

// What the stream's own thread knows about its sender, once a second.
struct StreamSenderStatus {
    QString refused;        // the settings cannot make a stream: why
    QString failure;        // the sender cannot send and is being rebuilt: why
    bool srt = false;
    bool receiverConnected = false;   // srt: a receiver is there
    double kbps = 0;                  // what left over the last second
};

StreamState StreamStateOf(const StreamSenderStatus &status);

// The pause before the n-th rebuild in a row of a sender that failed (n from 1):
// 1 s, doubling, at most 10 s.
int SenderRetryDelayMs(int attempt);
