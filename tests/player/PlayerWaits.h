#pragma once

#include "player/DSVodPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// Polls the player as the schedule engine does, every 50 ms, until it reports
// the state or the time runs out; returns the last state seen.
inline TSigmaStates WaitForState(TDSVodPlayer &player, TSigmaStates wanted, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    TSigmaStates state = player.MediaState();
    while (state != wanted && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
        state = player.MediaState();
    }
    return state;
}

inline void Pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}
