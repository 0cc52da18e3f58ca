#pragma once

#include "playout/PlayoutView.h"

// A view that shows nothing and answers every question No; for benchmarks.
class QuietPlayoutView final : public PlayoutView {
public:
    void warning(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
    void manualListChanged(int) override {}
    void programScheduleChanged(int) override {}
    void osdScheduleChanged(int) override {}
    void statusChanged(int) override {}
    void armPlaySignal(int) override {}
    int volumeBar(int) const override { return 80; }
};
