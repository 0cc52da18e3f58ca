#pragma once

#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"
#include "playout/PlayoutCore.h"
#include "support/FakeCardOverlay.h"
#include "support/QuietPlayoutView.h"

#include <memory>

// A schedule row for a clip `seconds` long at 25 frames a second, its name as its caption.
inline ScheduleEntry BenchRow(const QString &name, int mode, const QString &file, int seconds)
{
    ScheduleEntry e;
    e.Name = name;
    e.Mode = ScheduleModeWords().at(mode);
    e.Duration = FormatSeconds(seconds);
    e.FileName = file;
    e.Balance = QStringLiteral("2");
    e.TotalFrame = QString::number(seconds * 25);
    e.ClipOsd = name;
    return e;
}

// A moment cut to whole seconds, as a schedule's set times are.
inline QDateTime WholeSecond(const QDateTime &t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

// Channel 0's playout core over one player, as the station builds it.
class BenchPlayout {
public:
    BenchPlayout(Station &station, const Clock &clock, ChannelPlayer &player, OverlayLibrary *overlay = nullptr,
                 QSize outputSize = {})
        : station_(station)
    {
        PlayoutCore::Services services;
        services.station = &station;
        services.clock = &clock;
        services.view = &view_;
        services.cardOverlay = &card_;
        services.overlay = overlay;
        services.outputSize = outputSize;
        core_ = std::make_unique<PlayoutCore>(services, std::vector<ChannelPlayer *>{&player});
    }

    PlayoutCore &core() { return *core_; }

    // Today's schedule loaded and the channel's engine on.
    void switchScheduleOn()
    {
        core_->LoadTodaySchedule(0);
        station_.channels[0].AutoSchedule = true;
        station_.channels[0].ScheduleActive = true;
    }

private:
    Station &station_;
    QuietPlayoutView view_;
    FakeCardOverlay card_;
    std::unique_ptr<PlayoutCore> core_;
};
