#pragma once

#include "platform/SerialPort.h"

#include <QStringList>

#include <functional>
#include <vector>

// What the play signal needs of a channel's record.
struct SerialChannelView {
    int comm32Id = -1;         // position of the channel's port in portNames(), -1 none
    bool sendPending = false;  // the level the channel's RTS line must take
};

// Channels 0 and 1 tell outside equipment whether they are playing through the
// RTS line of a serial port each: the first port object serves channel 0, the
// second channel 1. With the feature switched off no port is ever touched.
//
// The caller owns the 100 ms single-shot send timer: it sets the channel's
// sendPending, calls armSend(channel) and starts the timer; the timer's
// timeout calls applyArmedSend(). Every port error is ignored.
//
// Runs on the interface thread, like the ports and the channel records.
class SerialPlaySignal {
public:
    using ChannelSource = std::function<SerialChannelView(int channel)>;

    // channels is asked only about channels 0 and 1, and about 1 only when
    // channelCount > 1. The ports must outlive this object.
    SerialPlaySignal(SerialPort &port1, SerialPort &port2, bool enabled, int channelCount,
                     ChannelSource channels);

    // At start-up: finds the usable ports among those the system lists (COM1 to
    // COM12, then the adapters) with the first port object, then opens each
    // channel's port with the line dropped.
    void openSerialPorts();
    // After the channel settings changed: opens each channel's port again
    // without setting its line. The names of the ports that would not open.
    QStringList reopenSerialPorts();
    void closeSerialPorts();

    // Names the channel whose level the next applyArmedSend() applies; the last
    // one armed wins.
    void armSend(int channel) { armedChannel_ = channel; }
    int armedChannel() const { return armedChannel_; }
    void applyArmedSend();

    // The usable ports in the order found; what a channel's comm32Id indexes.
    const QStringList &portNames() const { return portNames_; }

    // A channel's port whose device went away (an unplugged adapter) or came back.
    struct PortChange {
        QString portName;
        bool back = false;  // false: lost and closed; true: open again, with the channel's level
    };
    // Looks after the channels' ports, called about once a second: a port whose
    // device has gone is closed, and opened again once the device is back.
    std::vector<PortChange> watchPorts();

private:
    // The names of the ports that would not open.
    QStringList assignPorts(bool dropLine);
    static bool assignPort(SerialPort &port, const QString &portName, bool dropLine);

    SerialPort &port1_;
    SerialPort &port2_;
    bool enabled_;
    int channelCount_;
    ChannelSource channels_;
    QStringList portNames_;
    int armedChannel_ = 0;
    // The name of the port each port object serves, and whether its device was lost.
    QString assigned_[2];
    bool lost_[2] = {false, false};
};
