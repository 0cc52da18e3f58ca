#pragma once

#include <QDateTime>

// The wall clock the station runs by. The core asks it for the time instead of
// the system, so tests drive days, midnights and power-off seconds by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
