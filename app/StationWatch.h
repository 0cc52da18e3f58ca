#pragma once

#include "watch/OutputWatch.h"
#include "watch/StationStatus.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class Clock;
class PlayoutCore;
class QLabel;
class QWidget;
class SerialPort;
struct Station;

// The on-air watch of every channel, raised where the operator and the office
// see it: a coloured state on the channel page, a line in the as-run log
// beside the clip, the system journal, and optionally the DTR line of the
// channel's play-signal port. It also makes the status the status server
// publishes. Interface thread; the watches themselves are fed by the output tap.
class StationWatch final : public QObject {
public:
    struct Channel {
        int playerNumber = -1;          // -1: no player, nothing fed
        SerialPort *port = nullptr;     // the play-signal port; none: no DTR
        QWidget *page = nullptr;        // the channel page the state shows on
    };
    StationWatch(Station &station, PlayoutCore &core, const Clock &clock, std::vector<Channel> channels,
                 StatusBoard *board, QObject *parent = nullptr);
    ~StationWatch() override;

    // The settings that were refused when they were read (the defaults stand).
    QStringList problems() const { return problems_; }
    std::shared_ptr<OutputWatch> watch(int channel) const { return state_.at(std::size_t(channel)).watch; }
    QLabel *stateLabel(int channel) const { return state_.at(std::size_t(channel)).label; }

    // One round: evaluate every channel, raise and clear, publish the status.
    // The timer calls it four times a second.
    void tick(qint64 nowMs);

private:
    struct State {
        Channel channel;
        std::shared_ptr<OutputWatch> watch;
        QLabel *label = nullptr;
        std::vector<ChannelStatus::Alarm> standing;
        bool watching = false;
        ChannelStatus::Counters counters;
        QString lastOnAir;     // the clip on air last seen: file and first frame
        QString lastFailure;   // the failure last seen: file, attempts, first try
    };
    void raise(int c, State &s, const OutputWatch::Change &change, const QDateTime &since);
    void clear(int c, State &s, const OutputWatch::Change &change, const QDateTime &now);
    void showState(State &s);
    void count(int c, State &s);
    ChannelStatus status(int c);

    Station &station_;
    PlayoutCore &core_;
    const Clock &clock_;
    StatusBoard *board_;
    std::vector<State> state_;
    QStringList problems_;
    QTimer timer_;
};
