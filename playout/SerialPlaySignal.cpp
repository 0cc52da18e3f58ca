#include "playout/SerialPlaySignal.h"

#include <utility>

namespace {
constexpr int kHighestProbedPort = 12;
}

SerialPlaySignal::SerialPlaySignal(SerialPort &port1, SerialPort &port2, bool enabled,
                                   int channelCount, ChannelSource channels)
    : port1_(port1)
    , port2_(port2)
    , enabled_(enabled)
    , channelCount_(channelCount)
    , channels_(std::move(channels))
{
}

void SerialPlaySignal::openSerialPorts()
{
    if (!enabled_)
        return;
    portNames_.clear();
    for (int number = 1; number <= kHighestProbedPort; ++number) {
        if (port1_.open(number)) {
            portNames_.append(QStringLiteral("COM%1").arg(number));
            port1_.close();
        }
    }
    assignPorts(true);
}

QStringList SerialPlaySignal::reopenSerialPorts()
{
    return enabled_ ? assignPorts(false) : QStringList();
}

QStringList SerialPlaySignal::assignPorts(bool dropLine)
{
    QStringList failed;
    if (channelCount_ < 1)
        return failed;
    const int port1Position = channels_(0).comm32Id;
    const int port2Position = channelCount_ > 1 ? channels_(1).comm32Id : -1;
    for (int position = 0; position < portNames_.size(); ++position) {
        const int number = portNames_.at(position).mid(3).toInt();
        if (position == port1Position && !assignPort(port1_, number, dropLine))
            failed << portNames_.at(position);
        if (position == port2Position && !assignPort(port2_, number, dropLine))
            failed << portNames_.at(position);
    }
    return failed;
}

bool SerialPlaySignal::assignPort(SerialPort &port, int portNumber, bool dropLine)
{
    port.close();
    if (!port.open(portNumber))
        return false;
    if (dropLine)
        port.setRts(false);
    return true;
}

void SerialPlaySignal::applyArmedSend()
{
    if (!enabled_ || armedChannel_ < 0 || armedChannel_ > 1 || armedChannel_ >= channelCount_)
        return;
    SerialPort &port = armedChannel_ == 0 ? port1_ : port2_;
    port.setRts(channels_(armedChannel_).sendPending);
}

void SerialPlaySignal::closeSerialPorts()
{
    if (!enabled_)
        return;
    port1_.close();
    port2_.close();
}
