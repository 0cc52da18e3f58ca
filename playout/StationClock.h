#pragma once

#include "data/Station.h"
#include "platform/Clock.h"

#include <QDate>
#include <QStringList>

#include <functional>

class PowerOffStarter;

// What the clock needs of a channel's player.
struct ClockPlayerView {
    int driverOk = -1;
    qint64 mediaLengthMs = 0;
    qint64 positionMs = 0;
};

// What one tick asks the main window to show.
struct ClockTickView {
    QString clockText;
    QString clockHint;
    bool dateChanged = false;
    QString autoPageCaption;        // for every channel, when the date changed
    QString closeTimeText;
    QStringList modePanels;         // status panel 7 of each channel
    bool activeChannelShown = false;
    QString lengthText;             // status panel 9 of the active channel
    QString playedText;             // status panel 11
    bool movePositionBar = false;
    qint64 positionMs = 0;
};

// The station's one-second clock: the date change with both schedule reloads,
// today's power-off, each channel's daily stop, and when the clock overlay shows.
// Runs on the interface thread, like the channel records it changes.
class StationClock {
public:
    StationClock(Station &station, PowerOffStarter &powerOff, const QDate &today);

    using PlayerSource = std::function<ClockPlayerView(int channel)>;
    ClockTickView tick(const QDateTime &now, bool english, int activeChannel, bool dragging, const PlayerSource &players);

    const QDate &rememberedDay() const { return rememberedDay_; }

private:
    Station &station_;
    PowerOffStarter &powerOff_;
    QDate rememberedDay_;
    QDateTime lastPowerOff_;
};
