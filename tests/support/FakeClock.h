/*
 * A settable clock for tests: now() returns only the stored moment, which moves through set,
 * advanceSeconds or advanceMSecs and never by itself.
 */
#pragma once

#include "platform/Clock.h"

// A clock the test sets by hand.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start) : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    void set(const QDateTime &moment) { now_ = moment; }
    void advanceSeconds(int seconds) { now_ = now_.addSecs(seconds); }
    void advanceMSecs(qint64 ms) { now_ = now_.addMSecs(ms); }

private:
    QDateTime now_;
};
