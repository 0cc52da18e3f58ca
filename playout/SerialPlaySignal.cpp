/*
 * Drives a play signal for channels 0 and 1 on the RTS line of one serial port each: port1_ serves
 * channel 0, port2_ channel 1. openSerialPorts builds portNames_ from the ports that open, then
 * assignPorts maps each channel's comm32Id, an index into that list, to a name and opens it on the
 * channel's port object. applyArmedSend, watchPorts and closeSerialPorts then work on the names
 * and lost flags that assignPorts left in assigned_ and lost_, so openSerialPorts has to run
 * first. With enabled_ false no method touches a port.
 */
#include "playout/SerialPlaySignal.h"

#include <utility>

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
    // Cleared first, so calling this again does not list a port twice.
    portNames_.clear();
    for (const QString &name : port1_.portNames()) {
        // A port counts as usable only if it opens; it is closed at once so that assignPort can
        // open it later on the right object.
        if (port1_.open(name)) {
            portNames_.append(name);
            port1_.close();
        }
    }
    // dropLine true: each channel's port starts with its RTS line low.
    assignPorts(true);
}

QStringList SerialPlaySignal::reopenSerialPorts()
{
    return enabled_ ? assignPorts(false) : QStringList();
}

QStringList SerialPlaySignal::assignPorts(bool dropLine)
{
    QStringList failed;
    // Both channels start unassigned and not lost, so a channel whose comm32Id matches no listed
    // position stays unassigned and watchPorts skips it.
    assigned_[0].clear();
    assigned_[1].clear();
    lost_[0] = lost_[1] = false;
    if (channelCount_ < 1)
        return failed;
    const int port1Position = channels_(0).comm32Id;
    // -1 matches no position. Example: portNames_ = [ttyS0, ttyUSB0], channel 0 comm32Id 1,
    // channel 1 comm32Id 0, so port1_ opens ttyUSB0 and port2_ opens ttyS0.
    const int port2Position = channelCount_ > 1 ? channels_(1).comm32Id : -1;
    for (int position = 0; position < portNames_.size(); ++position) {
        const QString &name = portNames_.at(position);
        // The two checks are independent: if both channels name the same position, both port
        // objects are asked to open that one name.
        if (position == port1Position) {
            assigned_[0] = name;
            // A port that would not open is marked lost, so watchPorts keeps trying to open it.
            lost_[0] = !assignPort(port1_, name, dropLine);
            if (lost_[0])
                failed << name;
        }
        if (position == port2Position) {
            assigned_[1] = name;
            lost_[1] = !assignPort(port2_, name, dropLine);
            if (lost_[1])
                failed << name;
        }
    }
    return failed;
}

bool SerialPlaySignal::assignPort(SerialPort &port, const QString &portName, bool dropLine)
{
    // Closing first lets an object that is already open move to the new name.
    port.close();
    if (!port.open(portName))
        return false;
    if (dropLine)
        port.setRts(false);
    return true;
}

void SerialPlaySignal::applyArmedSend()
{
    // Out-of-range or missing channels are ignored; armedChannel_ starts at 0.
    if (!enabled_ || armedChannel_ < 0 || armedChannel_ > 1 || armedChannel_ >= channelCount_)
        return;
    SerialPort &port = armedChannel_ == 0 ? port1_ : port2_;
    // The level is read when the timer fires, not when the channel was armed, so a change to
    // sendPending during the delay is what gets applied.
    port.setRts(channels_(armedChannel_).sendPending);
}

std::vector<SerialPlaySignal::PortChange> SerialPlaySignal::watchPorts()
{
    std::vector<PortChange> changes;
    if (!enabled_)
        return changes;
    for (int k = 0; k < 2 && k < channelCount_; ++k) {
        SerialPort &port = k == 0 ? port1_ : port2_;
        if (assigned_[k].isEmpty())
            continue;
        // Only a port that is open and not lost is checked for a departed device. Because lost_
        // flips on each change, each loss and each return is reported once.
        if (!lost_[k] && port.isOpen() && !port.deviceAlive()) {
            port.close();
            lost_[k] = true;
            changes.push_back({assigned_[k], false});
        } else if (lost_[k] && port.open(assigned_[k])) {
            // The line takes the level the channel holds now, whatever happened while the device was away.
            port.setRts(channels_(k).sendPending);
            lost_[k] = false;
            changes.push_back({assigned_[k], true});
        }
    }
    return changes;
}

void SerialPlaySignal::closeSerialPorts()
{
    if (!enabled_)
        return;
    // lost_ is left as it is, but with assigned_ empty watchPorts no longer looks at either port.
    port1_.close();
    port2_.close();
    assigned_[0].clear();
    assigned_[1].clear();
}
